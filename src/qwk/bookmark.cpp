#include "qwk/bookmark.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/dos_error.h"
#include "qwk/message_header.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

constexpr char kEscape = 0x10;
constexpr std::size_t kFieldWidth = 5;
// The longest line a well-formed file can hold: an entry of nothing but CR
// and LF bytes, escaped.
constexpr std::size_t kMaxLine = 2 * kReadFlagsBytes;

}  // namespace

std::string PositionField(int position) {
  std::string field(1, position < 0 ? '-' : ' ');
  field += std::to_string(position < 0 ? -static_cast<long long>(position) : position);
  field.resize(kFieldWidth, ' ');
  return field;
}

std::string EncodeReadFlagsLine(std::string_view entry) {
  if (entry.empty()) return {};
  std::string bits(entry.substr(0, kReadFlagsBytes));
  bits.resize(kReadFlagsBytes, '\0');
  if (bits.find_first_of("\r\n") == std::string::npos) return bits;
  std::string line;
  for (char c : bits) {
    if (c == '\r') {
      line += kEscape;
      line += 'r';
    } else if (c == '\n') {
      line += kEscape;
      line += 'n';
    } else if (c == kEscape) {
      line += kEscape;
      line += kEscape;
    } else {
      line += c;
    }
  }
  return line;
}

std::string DecodeReadFlagsLine(std::string_view line) {
  if (line.size() <= kReadFlagsBytes) return std::string(line);
  std::string entry;
  for (std::size_t i = 0; i < line.size() && entry.size() < kReadFlagsBytes; ++i) {
    if (line[i] != kEscape || i + 1 == line.size()) {
      entry += line[i];
      continue;
    }
    const char code = line[++i];
    entry += code == 'r' ? '\r' : code == 'n' ? '\n' : code;
  }
  return entry;
}

void WriteBookmark(DosFiles& files, std::string_view workDirectory, const ReadFlags& readFlags,
                   std::optional<BookmarkRecord> record) {
  std::size_t last = readFlags.size();
  while (last > 0 && readFlags[last - 1].empty()) --last;
  std::string text;
  for (std::size_t i = 0; i < std::max<std::size_t>(last, 1); ++i) {
    if (i < readFlags.size()) text += EncodeReadFlagsLine(readFlags[i]);
    text += "\r\n";
  }
  if (record)
    text += "*\r\n" + PositionField(record->listPosition) + "\r\n" + PositionField(record->messagePosition) + "\r\n";
  std::ofstream out(WorkFilePath(files, workDirectory, "tw.bmk"), std::ios::binary | std::ios::trunc);
  if (!out.is_open() || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
    RaiseError(kDiskFull, "tw.bmk");
}

BookmarkRecord ReadBookmark(DosFiles& files, std::string_view workDirectory, ReadFlags& readFlags) {
  const std::filesystem::path path = WorkFilePath(files, workDirectory, "tw.bmk");
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) RaiseError(kFileNotFound, "tw.bmk");
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0) RaiseError(kFileNotFound, "tw.bmk");

  BookmarkRecord pending;
  std::streamoff body = length;
  if (length >= static_cast<std::streamoff>(kBookmarkRecordSize)) {
    std::string record(kBookmarkRecordSize - 1, '\0');
    in.seekg(length - static_cast<std::streamoff>(kBookmarkRecordSize));
    in.read(record.data(), static_cast<std::streamsize>(record.size()));
    if (in && record[0] == '*') {
      pending.listPosition = ReadNumberField(record.substr(3, kFieldWidth));
      pending.messagePosition = ReadNumberField(record.substr(10, kFieldWidth));
      body = length - static_cast<std::streamoff>(kBookmarkRecordSize);
      in.close();
      std::error_code error;
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(body), error);
      if (error) RaiseError(DosErrorFromErrno(error.value()), "tw.bmk");
      in.open(path, std::ios::binary);
    }
  }

  // Lines of the file (CR LF ends a line; a last line without it counts).
  // Reading stops as soon as there are more lines than entries or a line is
  // longer than any entry can be written, so a damaged file costs no memory.
  std::vector<std::string> lines;
  in.clear();
  in.seekg(0);
  std::string line;
  bool overflow = false;
  std::streamoff remaining = body;
  char c;
  while (remaining > 0 && in.get(c)) {
    --remaining;
    if (c == '\n' && !line.empty() && line.back() == '\r') {
      line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
      if (lines.size() > readFlags.size()) {
        overflow = true;
        break;
      }
      continue;
    }
    line += c;
    if (line.size() > kMaxLine + 1) {
      overflow = true;
      break;
    }
  }
  if (!overflow && !line.empty()) lines.push_back(std::move(line));
  if (overflow || lines.size() > readFlags.size()) return pending;
  for (std::size_t i = 0; i < lines.size(); ++i) readFlags[i] = DecodeReadFlagsLine(lines[i]);
  return pending;
}

}  // namespace tw
