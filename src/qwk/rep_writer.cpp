#include "qwk/rep_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/dos_error.h"
#include "console/strings.h"
#include "qwk/index_file.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

constexpr std::string_view kTempName = "temp.$$$";

std::string IdentificationBlock(std::string_view bbsId) {
  std::string block = AsciiUpperCopy(bbsId.substr(0, kBlockSize));
  block.resize(kBlockSize, ' ');
  return block;
}

// Header and text blocks of a filled job.
std::string ReplyBlocks(const ReplyJob& job) {
  const HeaderBlock header = BuildMessageHeader(job.header);
  std::string blocks(header.begin(), header.end());
  if (!job.headerOnly) blocks += TextBlocks(job.replyText);
  return blocks;
}

// Copies blocks first to last (from 1) of in to out, a slice at a time.
void CopyBlocks(std::ifstream& in, std::ofstream& out, std::int64_t first, std::int64_t last) {
  constexpr std::int64_t kSlice = 256;
  std::vector<char> buffer(kSlice * kBlockSize);
  in.clear();
  in.seekg(static_cast<std::streamoff>((first - 1) * kBlockSize));
  for (std::int64_t block = first; block <= last;) {
    const std::int64_t count = std::min(kSlice, last - block + 1);
    const auto bytes = static_cast<std::streamsize>(count * kBlockSize);
    if (!in.read(buffer.data(), bytes)) RaiseError(kInputPastEnd, "copy");
    if (!out.write(buffer.data(), bytes)) RaiseError(kDiskFull, std::string(kTempName));
    block += count;
  }
}

}  // namespace

void FillReplyHeader(ReplyJob& job, const std::string& userName, const DateTime& now) {
  MessageHeader& header = job.header;
  if (!job.editReply) header.referenceNumber = PadField(header.messageNumber, kMessageNumberWidth) + " ";
  const std::string addressee = header.from;
  header.messageNumber = std::to_string(header.conferenceNumber);
  header.date = HeaderDate(now);
  header.time = HeaderTime(now);
  header.to = addressee;
  header.from = userName;
  header.activeFlag = kActiveFlag;
  header.networkTag = ' ';
  const std::int64_t blocks =
      job.headerOnly ? 1 : static_cast<std::int64_t>(job.replyText.size() / kBlockSize) + 2;
  header.blockCount = std::to_string(blocks);
}

bool WriteReply(DosFiles& files, ReplyStore& store, ReplyJob& job, const DateTime& now) {
  if (!job.headerOnly && job.replyText.size() / kBlockSize + 2 > static_cast<std::size_t>(kMaxReplyBlocks))
    return false;
  const std::filesystem::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  const std::filesystem::path indexPath = WorkFilePath(files, store.workDirectory, kReplyIndexName);

  // The first free block. Normally the last reply's block plus its block
  // count; kept within the file so that a damaged count can neither leave a
  // gap nor make the new reply overwrite the last one.
  const std::int64_t fileBlocks = HostFileSize(messagePath) / kBlockSize;
  std::int64_t nextBlock = 2;
  if (store.replyCount > 0 && fileBlocks >= 1) {
    nextBlock = fileBlocks + 1;
    IndexFile index(indexPath);
    const std::int64_t last = index.BlockNumber(store.replyCount);
    MessageFile messages(messagePath);
    if (const std::optional<MessageHeader> header = messages.ReadHeader(last); header && last >= 2)
      nextBlock = std::clamp<std::int64_t>(last + BlockCountOf(*header), last + 1, fileBlocks + 1);
  } else {
    WriteAt(messagePath, 0, IdentificationBlock(store.bbsId));
  }

  FillReplyHeader(job, store.userName, now);
  if (job.editReply) {
    ReplaceReply(files, store, job);
    return true;
  }
  WriteAt(messagePath, (nextBlock - 1) * kBlockSize, ReplyBlocks(job));
  job.headerOnly = false;
  store.conferenceListStale = true;
  const auto record = IndexEntry::ForBlock(nextBlock).Bytes();
  WriteAt(indexPath, std::int64_t{store.replyCount} * kIndexEntrySize, std::string_view(record.data(), record.size()));
  ++store.replyCount;
  return true;
}

namespace {

// Writes the REP message file anew through "temp.$$$": the blocks before
// first, then replacement, then the blocks after the count blocks from first;
// one rename puts it in the old file's place, so a failure leaves the old file
// as it was and there is no moment without replies. Rebuilds "reply.ndx".
void RewriteReplyBlocks(DosFiles& files, ReplyStore& store, std::int64_t first, std::int64_t count,
                        std::string_view replacement) {
  const std::filesystem::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  const std::filesystem::path tempPath = WorkFilePath(files, store.workDirectory, kTempName);
  const std::int64_t totalBlocks = HostFileSize(messagePath) / kBlockSize;
  if (first < 2 || first > totalBlocks) RaiseError(kInputPastEnd, "reply block");
  const std::int64_t resume = first + std::clamp<std::int64_t>(count, 1, totalBlocks - first + 1);
  {
    std::ifstream in(messagePath, std::ios::binary);
    std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
    if (!in.is_open() || !out.is_open()) RaiseError(kDiskFull, std::string(kTempName));
    CopyBlocks(in, out, 1, first - 1);
    if (!out.write(replacement.data(), static_cast<std::streamsize>(replacement.size())))
      RaiseError(kDiskFull, std::string(kTempName));
    CopyBlocks(in, out, resume, totalBlocks);
    if (!out.flush()) RaiseError(kDiskFull, std::string(kTempName));
  }
  std::error_code error;
  std::filesystem::rename(tempPath, messagePath, error);
  if (error) RaiseError(DosErrorFromErrno(error.value()), std::string(kTempName));
  RebuildReplyIndex(files, store);
}

}  // namespace

void ReplaceReply(DosFiles& files, ReplyStore& store, ReplyJob& job) {
  RewriteReplyBlocks(files, store, job.readerCurrentBlock, job.readerCurrentBlockCount, ReplyBlocks(job));
  job.headerOnly = false;
}

int RemoveReply(DosFiles& files, ReplyStore& store, std::int64_t firstBlock, std::int64_t blockCount) {
  RewriteReplyBlocks(files, store, firstBlock, blockCount, {});
  store.conferenceListStale = true;
  return store.replyCount;
}

}  // namespace tw
