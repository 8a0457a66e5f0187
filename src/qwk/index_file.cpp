/*
 * Reads index files of five-byte entries, turns each entry's MBF block number into a header block,
 * and from those headers reorders the index by subject and message number, writes a fixed-width
 * message list, or does both. SortAndListIndex is the one pass behind SortIndexBySubject and
 * BuildMessageListFile. It loads the whole index through IndexFile, fetches each header through a
 * BlockCache and builds one record per entry. It then rewrites the index in place in sorted order
 * and/or writes the .lst file in that same order. A header that can not be read becomes a header
 * of spaces, so the entry count never changes.
 */
#include "qwk/index_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "files/dos_error.h"
#include "text/strings.h"
#include "qwk/message_scan.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

// Length of the subject sort key. A missing header gets this many spaces, so its key is as long as
// every other key.
constexpr int kSubjectKeySize = 12;

// A header of spaces stands in for a block that does not exist.
MessageHeader BlankHeader() {
  HeaderBlock block;
  block.fill(' ');
  // Every field parses from spaces, so the result is a blank header.
  return ParseMessageHeader(block);
}

}  // namespace

// The four MBF bytes in stored order, then the conference byte: the same layout that Read copies
// out of the file.
std::array<char, kIndexEntrySize> IndexEntry::Bytes() const {
  return {static_cast<char>(blockNumber[0]), static_cast<char>(blockNumber[1]), static_cast<char>(blockNumber[2]),
          static_cast<char>(blockNumber[3]), static_cast<char>(conferenceByte)};
}

std::string IndexFileName(std::int64_t conference) {
  // Uses the magnitude. For example, 7 becomes "007.ndx" and 1000 stays "1000.ndx".
  std::string digits = std::to_string(conference < 0 ? -conference : conference);
  if (conference == INT64_MIN) digits = "9223372036854775808";
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits + ".ndx";
}

std::string ListFileName(std::string_view indexName) {
  // Cuts at the last dot, so "007.ndx" gives "007.lst". With no dot, substr(0, npos) keeps the
  // whole name and ".lst" is appended.
  const std::size_t dot = indexName.rfind('.');
  return std::string(indexName.substr(0, dot)) + ".lst";
}

IndexFile::IndexFile(const std::filesystem::path& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  // When the file can not be opened, open_ stays false and the count stays 0, so every Read fails.
  if (!in.is_open()) return;
  open_ = true;
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Integer division drops a trailing partial entry. For example, 12 bytes give 2 entries.
  entryCount_ = static_cast<std::int64_t>(bytes_.size() / kIndexEntrySize);
}

bool IndexFile::Read(std::int64_t k, std::array<std::uint8_t, kIndexEntrySize>& entry) {
  if (!open_ || k < 1 || k > entryCount_) return false;
  // k is 1-based, so entry 3 starts at byte (3-1)*5 = 10.
  std::memcpy(entry.data(), bytes_.data() + (k - 1) * kIndexEntrySize, kIndexEntrySize);
  return true;
}

std::int32_t IndexFile::BlockNumber(std::int64_t k) {
  std::array<std::uint8_t, kIndexEntrySize> entry;
  if (!Read(k, entry)) return 0;
  // Only the first four bytes are the MBF number; byte 4 is the conference byte.
  return MbfToBlockNumber(std::span<const std::uint8_t, 4>(entry.data(), 4));
}

std::uint8_t IndexFile::ConferenceByte(std::int64_t k) {
  std::array<std::uint8_t, kIndexEntrySize> entry;
  return Read(k, entry) ? entry[4] : 0;
}

std::int64_t IndexEntryCount(const std::filesystem::path& hostPath) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(hostPath, error);
  // Reads the size without opening the file. A missing file gives 0.
  return error ? 0 : static_cast<std::int64_t>(size / kIndexEntrySize);
}

std::string SubjectKey(std::string_view subject) {
  const std::string upper = AsciiUpperCopy(subject);
  std::size_t from = 0;
  if (upper.starts_with("(R)"))
    from = 3;
  else if (upper.starts_with("RE: "))
    from = 4;
  // For example, "Re: Hello world" is upper-cased to "RE: HELLO WORLD", skips 4 characters, and
  // "HELLO WORLD" is padded to 12 characters.
  return PadField(std::string_view(upper).substr(std::min(from, upper.size())), kSubjectKeySize);
}

std::int64_t SortAndListIndex(DosFiles& files, std::string_view workDirectory, std::string_view indexName,
                              std::string_view messageFileName, const IndexPass& pass) {
  const std::filesystem::path indexPath = WorkFilePath(files, workDirectory, indexName);
  IndexFile index(indexPath);
  // Only the index must exist; a missing message file just yields blank headers.
  if (!index.IsOpen()) RaiseError(kFileNotFound, std::string(indexName));
  const std::int64_t count = index.EntryCount();
  // With neither sort nor list there is nothing to read, so only the count is returned.
  if (!pass.sort && !pass.list) return count;
  // A message file that can not be read gives blank headers.
  MessageFile messages(WorkFilePath(files, workDirectory, messageFileName));
  // Indexes usually run through the file in order: read it in large pieces.
  BlockCache headers(messages);
  const MessageHeader blank = BlankHeader();

  struct Record {
    std::string subjectKey;
    std::int32_t number = 0;
    std::int32_t block = 0;
    std::string line;
  };
  // The count comes from the index file's own length, so this allocation is
  // bounded by what is on the disk.
  std::vector<Record> records(static_cast<std::size_t>(count));
  for (std::int64_t u = 0; u < count; ++u) {
    Record& record = records[static_cast<std::size_t>(u)];
    // Record u holds entry u+1, because entries are numbered from 1.
    record.block = index.BlockNumber(u + 1);
    const std::optional<MessageHeader> header = headers.Header(record.block);
    // The list line uses shown, so a missing header still produces a line.
    const MessageHeader& shown = header ? *header : blank;
    if (pass.sort) {
      // Sort fields are filled only when sorting. A missing header keys as 12 spaces with number
      // 0.
      record.subjectKey = header ? SubjectKey(header->subject) : std::string(kSubjectKeySize, ' ');
      record.number = header ? ReadNumberField(header->messageNumber) : 0;
    }
    if (pass.list) record.line = MessageListLine(shown, TwitMatch(shown, pass.twitList));
    // For example, 130 entries report 64, 128 and then 130.
    if (pass.progress && ((u + 1) % kIndexProgressStep == 0 || u + 1 == count)) pass.progress(u + 1);
  }

  // With fewer than two entries the order can not change, so the index file is left untouched.
  if (pass.sort && count >= 2) {
    // A stable sort keeps file order among entries whose key and number are both equal, such as
    // several blank headers.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
      if (a.subjectKey != b.subjectKey) return a.subjectKey < b.subjectKey;
      return a.number < b.number;
    });
    // Every entry takes the conference byte of the last one.
    const std::uint8_t conferenceByte = index.ConferenceByte(count);
    std::string entries;
    entries.reserve(static_cast<std::size_t>(count) * kIndexEntrySize);
    for (const Record& record : records) {
      const auto bytes = IndexEntry::ForBlock(record.block, conferenceByte).Bytes();
      entries.append(bytes.begin(), bytes.end());
    }
    // Rewritten in place: a partial entry at the end stays as it was.
    std::fstream out(indexPath, std::ios::binary | std::ios::in | std::ios::out);
    if (!out.is_open() || !out.write(entries.data(), static_cast<std::streamsize>(entries.size())) || !out.flush())
      RaiseError(kDiskFull, std::string(indexName));
  }

  // When sort also ran, records are already in sorted order, so the list matches the rewritten
  // index.
  if (pass.list) {
    const std::string listName = ListFileName(indexName);
    std::string text;
    // Each line is kListLineWidth characters plus CR LF.
    text.reserve(static_cast<std::size_t>(count) * (kListLineWidth + 2));
    for (const Record& record : records) {
      text += record.line;
      text += "\r\n";
    }
    // trunc replaces any earlier list file completely.
    std::ofstream out(WorkFilePath(files, workDirectory, listName), std::ios::binary | std::ios::trunc);
    if (!out.is_open() || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
      RaiseError(kDiskFull, listName);
  }
  return count;
}

void SortIndexBySubject(DosFiles& files, std::string_view workDirectory, std::string_view indexName) {
  // Unlike SortAndListIndex, this requires messages.dat to open before anything is sorted.
  if (!MessageFile(WorkFilePath(files, workDirectory, "messages.dat")).IsOpen())
    RaiseError(kFileNotFound, "messages.dat");
  IndexPass pass;
  pass.sort = true;
  SortAndListIndex(files, workDirectory, indexName, "messages.dat", pass);
}

bool TwitMatch(const MessageHeader& header, std::span<const std::string> twitList) {
  const std::string subject = AsciiUpperCopy(header.subject);
  const std::string from = AsciiUpperCopy(TrimText(header.from));
  const std::string to = AsciiUpperCopy(TrimText(header.to));
  for (const std::string& entry : twitList) {
    const std::string trimmed = AsciiUpperCopy(TrimText(entry));
    if (trimmed.empty()) continue;
    // The subject test is a substring search, while From and To must equal the trimmed entry
    // exactly.
    if (subject.find(AsciiUpperCopy(entry)) != std::string::npos || from == trimmed || to == trimmed) return true;
  }
  return false;
}

std::string MessageListLine(const MessageHeader& header, bool twit) {
  std::string line;
  line.reserve(kListLineWidth);
  // The first column is the read-mark slot and is left blank here.
  line += ' ';
  line += header.IsPrivate() ? kPrivateMark : ' ';
  line += twit ? kTwitMark : ' ';
  line += ' ';
  line += PadField(header.messageNumber, kMessageNumberWidth);
  line += PadField(header.from, 20);
  line += PadField(header.to, 20);
  line += PadField(header.subject, 20);
  return line;
}

std::int64_t BuildMessageListFile(DosFiles& files, std::string_view workDirectory, std::string_view indexName,
                                  std::string_view messageFileName, std::span<const std::string> twitList) {
  // The message file must open here. An entry whose header block is missing still gets a
  // blank-header line.
  if (!MessageFile(WorkFilePath(files, workDirectory, messageFileName)).IsOpen())
    RaiseError(kFileNotFound, std::string(messageFileName));
  IndexPass pass;
  pass.list = true;
  pass.twitList = twitList;
  return SortAndListIndex(files, workDirectory, indexName, messageFileName, pass);
}

}  // namespace tw
