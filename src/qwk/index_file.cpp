#include "qwk/index_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "console/dos_error.h"
#include "console/strings.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kDiskFull = 61;

// SortKey: 12-byte subject key, 32-bit message number, then the block number.
// The block number takes 32 bits instead of 16 so that message files past
// block 32767 sort too.
constexpr int kSortKeySize = 20;
constexpr int kSubjectKeySize = 12;

// SortRecords reads its integer keys least significant byte first.
void StoreLittle(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t LoadLittle(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | at[i];
  return static_cast<std::int32_t>(bits);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// A header of spaces stands in for a block that does not exist.
MessageHeader BlankHeader() {
  HeaderBlock block;
  block.fill(' ');
  return ParseMessageHeader(block);
}

}  // namespace

std::array<char, kIndexEntrySize> IndexEntry::Bytes() const {
  return {static_cast<char>(blockNumber[0]), static_cast<char>(blockNumber[1]), static_cast<char>(blockNumber[2]),
          static_cast<char>(blockNumber[3]), static_cast<char>(conferenceByte)};
}

std::string IndexFileName(std::int64_t conference) {
  std::string digits = std::to_string(conference < 0 ? -conference : conference);
  if (conference == INT64_MIN) digits = "9223372036854775808";
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(digits.size() - 3) + ".ndx";
}

std::string ListFileName(std::string_view indexName) {
  const std::size_t dot = indexName.rfind('.');
  return std::string(indexName.substr(0, dot)) + ".lst";
}

IndexFile::IndexFile(const std::filesystem::path& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in.is_open()) return;
  open_ = true;
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  entryCount_ = static_cast<std::int64_t>(bytes_.size() / kIndexEntrySize);
}

bool IndexFile::Read(std::int64_t k, std::array<std::uint8_t, kIndexEntrySize>& entry) {
  if (!open_ || k < 1 || k > entryCount_) return false;
  std::memcpy(entry.data(), bytes_.data() + (k - 1) * kIndexEntrySize, kIndexEntrySize);
  return true;
}

std::int32_t IndexFile::BlockNumber(std::int64_t k) {
  std::array<std::uint8_t, kIndexEntrySize> entry;
  if (!Read(k, entry)) return 0;
  return MbfToBlockNumber(std::span<const std::uint8_t, 4>(entry.data(), 4));
}

std::uint8_t IndexFile::ConferenceByte(std::int64_t k) {
  std::array<std::uint8_t, kIndexEntrySize> entry;
  return Read(k, entry) ? entry[4] : 0;
}

std::int64_t IndexEntryCount(const std::filesystem::path& hostPath) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(hostPath, error);
  return error ? 0 : static_cast<std::int64_t>(size / kIndexEntrySize);
}

std::string SubjectKey(std::string_view subject) {
  const std::string upper = Upper(subject);
  std::size_t from = 0;
  if (upper.starts_with("(R)"))
    from = 3;
  else if (upper.starts_with("RE: "))
    from = 4;
  return PadField(std::string_view(upper).substr(std::min(from, upper.size())), kSubjectKeySize);
}

void SortIndexBySubject(DosFiles& files, std::string_view workDirectory, std::string_view indexName) {
  const std::filesystem::path indexPath = WorkFilePath(files, workDirectory, indexName);
  const std::filesystem::path messagesPath = WorkFilePath(files, workDirectory, "messages.dat");
  IndexFile index(indexPath);
  if (!index.IsOpen()) RaiseError(kFileNotFound, std::string(indexName));
  const std::int64_t count = index.EntryCount();
  if (count < 2) return;
  MessageFile messages(messagesPath);
  if (!messages.IsOpen()) RaiseError(kFileNotFound, "messages.dat");

  // The count comes from the file's own length, so this allocation is
  // bounded by what is on the disk.
  std::vector<std::uint8_t> keys(static_cast<std::size_t>(count) * kSortKeySize);
  for (std::int64_t u = 1; u <= count; ++u) {
    const std::int32_t block = index.BlockNumber(u);
    const std::optional<MessageHeader> header = messages.ReadHeader(block);
    const std::string subjectKey = header ? SubjectKey(header->subject) : std::string(kSubjectKeySize, ' ');
    const std::int32_t number = header ? ReadNumberField(header->messageNumber) : 0;
    std::uint8_t* key = keys.data() + (u - 1) * kSortKeySize;
    std::memcpy(key, subjectKey.data(), kSubjectKeySize);
    StoreLittle(key + kSubjectKeySize, number);
    StoreLittle(key + kSubjectKeySize + 4, block);
  }
  const std::uint8_t conferenceByte = index.ConferenceByte(count);
  const RecordKey order[] = {{0, kSubjectKeySize, 0}, {kSubjectKeySize, -2, 0}};
  SortRecords(keys, kSortKeySize, static_cast<int>(count), order);

  std::string entries;
  entries.reserve(static_cast<std::size_t>(count) * kIndexEntrySize);
  for (std::int64_t u = 0; u < count; ++u) {
    const std::int32_t block = LoadLittle(keys.data() + u * kSortKeySize + kSubjectKeySize + 4);
    const auto bytes = IndexEntry::ForBlock(block, conferenceByte).Bytes();
    entries.append(bytes.begin(), bytes.end());
  }
  // Rewritten in place: a partial entry at the end stays as it was.
  std::fstream out(indexPath, std::ios::binary | std::ios::in | std::ios::out);
  if (!out.is_open() || !out.write(entries.data(), static_cast<std::streamsize>(entries.size())) || !out.flush())
    RaiseError(kDiskFull, std::string(indexName));
}

bool TwitMatch(const MessageHeader& header, std::span<const std::string> twitList) {
  const std::string subject = Upper(header.subject);
  const std::string from = Upper(TrimText(header.from));
  const std::string to = Upper(TrimText(header.to));
  for (const std::string& entry : twitList) {
    const std::string trimmed = Upper(TrimText(entry));
    if (trimmed.empty()) continue;
    if (subject.find(Upper(entry)) != std::string::npos || from == trimmed || to == trimmed) return true;
  }
  return false;
}

std::string MessageListLine(const MessageHeader& header, bool twit) {
  std::string line;
  line.reserve(kListLineWidth);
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
  const std::filesystem::path indexPath = WorkFilePath(files, workDirectory, indexName);
  const std::filesystem::path messagesPath = WorkFilePath(files, workDirectory, messageFileName);
  const std::string listName = ListFileName(indexName);
  const std::filesystem::path listPath = WorkFilePath(files, workDirectory, listName);
  IndexFile index(indexPath);
  if (!index.IsOpen()) RaiseError(kFileNotFound, std::string(indexName));
  MessageFile messages(messagesPath);
  if (!messages.IsOpen()) RaiseError(kFileNotFound, std::string(messageFileName));

  std::ofstream out(listPath, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) RaiseError(kDiskFull, listName);
  const MessageHeader blank = BlankHeader();
  const std::int64_t count = index.EntryCount();
  for (std::int64_t o = 1; o <= count; ++o) {
    const std::optional<MessageHeader> header = messages.ReadHeader(index.BlockNumber(o));
    const MessageHeader& shown = header ? *header : blank;
    out << MessageListLine(shown, TwitMatch(shown, twitList)) << "\r\n";
  }
  if (!out.flush()) RaiseError(kDiskFull, listName);
  return count;
}

}  // namespace tw
