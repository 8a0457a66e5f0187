#include "qwk/rep_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/dos_error.h"
#include "files/file_faults.h"
#include "files/read_only_file.h"
#include "text/strings.h"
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

// A file as it was before a write, so that a write that fails part-way can
// be taken back: whether it was there, its size, and its bytes from the first
// offset the write touches to its end (none when the write appends).
class FileBefore {
 public:
  FileBefore(std::filesystem::path path, std::int64_t firstOffset) : path_(std::move(path)) {
    std::error_code error;
    existed_ = std::filesystem::exists(path_, error);
    if (!existed_) return;
    size_ = HostFileSize(path_);
    offset_ = std::clamp<std::int64_t>(firstOffset, 0, size_);
    kept_.resize(static_cast<std::size_t>(size_ - offset_));
    if (kept_.empty()) return;
    ReadOnlyFile file(path_);
    if (file.ReadAt(offset_, kept_.data(), kept_.size()) != static_cast<std::int64_t>(kept_.size()))
      RaiseError(kAccessDenied, path_.filename().string());
  }

  // Puts the file back: removed when it was not there, else its bytes and
  // size as they were. Quiet: the error that made the write fail is the one
  // the caller hears of.
  void Restore() const {
    std::error_code error;
    if (!existed_) {
      std::filesystem::remove(path_, error);
      return;
    }
    if (!kept_.empty()) {
      std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
      out.seekp(static_cast<std::streamoff>(offset_));
      out.write(kept_.data(), static_cast<std::streamsize>(kept_.size()));
    }
    std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(size_), error);
  }

 private:
  std::filesystem::path path_;
  bool existed_ = false;
  std::int64_t size_ = 0;
  std::int64_t offset_ = 0;
  std::string kept_;
};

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
  // The header as the form left it comes back after a failure, so that the
  // same job can be stored again.
  const MessageHeader formHeader = job.header;
  if (job.editReply) {
    FillReplyHeader(job, store.userName, now);
    try {
      ReplaceReply(files, store, job);
    } catch (...) {
      job.header = formHeader;
      throw;
    }
    return true;
  }
  const std::filesystem::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  const std::filesystem::path indexPath = WorkFilePath(files, store.workDirectory, kReplyIndexName);

  // The new reply goes at the end of the file, after everything in it: also
  // after what the index walk could not read (a damaged block count in a
  // waiting REP packet), which is kept as it is. A last block cut short is
  // padded with spaces first.
  const std::int64_t fileBytes = HostFileSize(messagePath);
  const bool firstReply = fileBytes == 0;
  const std::int64_t nextBlock = firstReply ? 2 : (fileBytes + kBlockSize - 1) / kBlockSize + 1;
  const std::string padding(static_cast<std::size_t>(firstReply ? 0 : (nextBlock - 1) * kBlockSize - fileBytes), ' ');

  FillReplyHeader(job, store.userName, now);
  const std::string blocks = ReplyBlocks(job);
  const auto record = IndexEntry::ForBlock(nextBlock).Bytes();
  const std::int64_t recordOffset = std::int64_t{store.replyCount} * kIndexEntrySize;
  // All or nothing: a write that fails part-way (a full disk, a file that
  // can not be written) takes both files back to what they were.
  const FileBefore messageBefore(messagePath, fileBytes);
  const FileBefore indexBefore(indexPath, recordOffset);
  try {
    if (firstReply) WriteAt(messagePath, 0, IdentificationBlock(store.bbsId));
    WriteAt(messagePath, (nextBlock - 1) * kBlockSize - static_cast<std::int64_t>(padding.size()), padding + blocks);
    WriteAt(indexPath, recordOffset, std::string_view(record.data(), record.size()));
    // Stored means on the disk: a crash or a power cut after this call
    // finds the reply where the next run looks for it.
    SyncFileToDisk(messagePath);
    SyncFileToDisk(indexPath);
    if (firstReply || store.replyCount <= 0) SyncDirectoryToDisk(messagePath.parent_path());
  } catch (...) {
    messageBefore.Restore();
    indexBefore.Restore();
    job.header = formHeader;
    throw;
  }
  job.headerOnly = false;
  ++store.replyCount;
  return true;
}

namespace {

// Writes the REP message file anew through "temp.$$$": the blocks before
// first, then replacement, then the blocks after the count blocks from first.
// The new file and the index rebuilt from it then take the old ones' places
// together, so a failure at any point leaves the old files as they were and
// there is no moment without replies; "temp.$$$" does not stay behind.
void RewriteReplyBlocks(DosFiles& files, ReplyStore& store, std::int64_t first, std::int64_t count,
                        std::string_view replacement) {
  const std::filesystem::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  const std::filesystem::path tempPath = WorkFilePath(files, store.workDirectory, kTempName);
  const std::int64_t totalBlocks = HostFileSize(messagePath) / kBlockSize;
  if (first < 2 || first > totalBlocks) RaiseError(kInputPastEnd, "reply block");
  const std::int64_t resume = first + std::clamp<std::int64_t>(count, 1, totalBlocks - first + 1);
  try {
    std::ifstream in(messagePath, std::ios::binary);
    if (const int err = FileFault(FileOperation::kWrite); err != 0)
      RaiseError(DosErrorFromErrno(err), std::string(kTempName));
    std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
    if (!in.is_open() || !out.is_open()) RaiseError(kDiskFull, std::string(kTempName));
    CopyBlocks(in, out, 1, first - 1);
    if (!out.write(replacement.data(), static_cast<std::streamsize>(replacement.size())))
      RaiseError(kDiskFull, std::string(kTempName));
    CopyBlocks(in, out, resume, totalBlocks);
    out.close();
    if (!out) RaiseError(kDiskFull, std::string(kTempName));
    SyncFileToDisk(tempPath);
  } catch (...) {
    std::error_code error;
    FaultableRemove(tempPath, error);
    throw;
  }
  InstallReplyFiles(files, store, tempPath);
}

}  // namespace

void ReplaceReply(DosFiles& files, ReplyStore& store, ReplyJob& job) {
  RewriteReplyBlocks(files, store, job.readerCurrentBlock, job.readerCurrentBlockCount, ReplyBlocks(job));
  job.headerOnly = false;
}

int RemoveReply(DosFiles& files, ReplyStore& store, std::int64_t firstBlock, std::int64_t blockCount) {
  RewriteReplyBlocks(files, store, firstBlock, blockCount, {});
  return store.replyCount;
}

}  // namespace tw
