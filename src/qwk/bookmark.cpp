#include "qwk/bookmark.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "files/dos_error.h"
#include "files/file_faults.h"
#include "qwk/message_header.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

constexpr char kEscape = 0x10;
constexpr std::size_t kFieldWidth = 5;
// The longest line a well-formed file can hold: an entry of nothing but CR
// and LF bytes, escaped.
constexpr std::size_t kMaxLine = 2 * kReadFlagsBytes;
// The section of read bits past the fixed 125 bytes of an entry.
constexpr std::string_view kMoreMarksStart = "+MORE READ MARKS";
constexpr std::string_view kMoreMarksEnd = "+END READ MARKS";
// The longest line of the section: the end line, or a slot and a byte count.
constexpr std::size_t kMaxSectionLine = 40;

// The bytes of an entry past its fixed part, without the zero bytes at the end.
std::string_view MoreMarks(std::string_view entry) {
  if (entry.size() <= kReadFlagsBytes) return {};
  std::string_view more = entry.substr(kReadFlagsBytes);
  const std::size_t last = more.find_last_not_of('\0');
  return last == std::string_view::npos ? std::string_view{} : more.substr(0, last + 1);
}

// The section for the entries that have marks past their fixed part; empty
// when none has.
std::string MoreMarksSection(const ReadFlags& readFlags) {
  std::string section;
  for (std::size_t slot = 1; slot < readFlags.size(); ++slot) {
    const std::string_view more = MoreMarks(readFlags[slot]);
    if (more.empty()) continue;
    section += std::to_string(slot) + " " + std::to_string(more.size()) + "\r\n";
    section += more;
    section += "\r\n";
  }
  if (section.empty()) return section;
  return std::string(kMoreMarksStart) + "\r\n" + section + std::string(kMoreMarksEnd) + "\r\n";
}

// The next line of at most kMaxSectionLine bytes within remaining bytes of in;
// nothing when there is no CR LF within reach.
std::optional<std::string> SectionLine(std::istream& in, std::streamoff& remaining) {
  std::string line;
  char c;
  while (remaining > 0 && line.size() <= kMaxSectionLine && in.get(c)) {
    --remaining;
    if (c == '\n' && !line.empty() && line.back() == '\r') {
      line.pop_back();
      return line;
    }
    line += c;
  }
  return std::nullopt;
}

std::optional<std::size_t> DecimalNumber(std::string_view text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return static_cast<std::size_t>(std::stoul(std::string(text)));
}

struct MoreMarksEntry {
  std::size_t slot = 0;
  std::string bytes;
};

// Reads the section after its first line up to the end of the body. Nothing
// when it does not read whole: a slot out of order or past the entries, a
// count past the end, a missing line end or end line, bytes after the end.
std::optional<std::vector<MoreMarksEntry>> ReadMoreMarks(std::istream& in, std::streamoff remaining,
                                                         std::size_t entries) {
  std::vector<MoreMarksEntry> found;
  while (true) {
    const std::optional<std::string> line = SectionLine(in, remaining);
    if (!line) return std::nullopt;
    if (*line == kMoreMarksEnd) break;
    const std::size_t blank = line->find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const auto slot = DecimalNumber(std::string_view(*line).substr(0, blank));
    const auto count = DecimalNumber(std::string_view(*line).substr(blank + 1));
    if (!slot || !count || *slot == 0 || *slot >= entries || *count == 0) return std::nullopt;
    if (!found.empty() && *slot <= found.back().slot) return std::nullopt;
    if (static_cast<std::streamoff>(*count) + 2 > remaining) return std::nullopt;
    MoreMarksEntry entry{*slot, std::string(*count, '\0')};
    char lineEnd[2];
    if (!in.read(entry.bytes.data(), static_cast<std::streamsize>(*count)) || !in.read(lineEnd, 2) ||
        lineEnd[0] != '\r' || lineEnd[1] != '\n')
      return std::nullopt;
    remaining -= static_cast<std::streamoff>(*count) + 2;
    found.push_back(std::move(entry));
  }
  if (remaining != 0) return std::nullopt;
  return found;
}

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

std::string BookmarkText(const ReadFlags& readFlags, std::optional<BookmarkRecord> record) {
  const std::string section = MoreMarksSection(readFlags);
  std::size_t last = readFlags.size();
  while (section.empty() && last > 0 && readFlags[last - 1].empty()) --last;
  std::string text;
  for (std::size_t i = 0; i < std::max<std::size_t>(last, 1); ++i) {
    if (i < readFlags.size()) text += EncodeReadFlagsLine(readFlags[i]);
    text += "\r\n";
  }
  text += section;
  if (record)
    text += "*\r\n" + PositionField(record->listPosition) + "\r\n" + PositionField(record->messagePosition) + "\r\n";
  return text;
}

void WriteBookmark(DosFiles& files, std::string_view workDirectory, const ReadFlags& readFlags,
                   std::optional<BookmarkRecord> record) {
  const std::string text = BookmarkText(readFlags, record);
  std::error_code error;
  if (!WriteWholeFile(WorkFilePath(files, workDirectory, "tw.bmk"), text, error))
    RaiseError(error == std::errc::read_only_file_system ? kWriteProtectViolation
               : error == std::errc::permission_denied ? kAccessDenied : kDiskFull,
               "tw.bmk");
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
  bool moreMarks = false;
  std::streamoff remaining = body;
  char c;
  while (remaining > 0 && in.get(c)) {
    --remaining;
    if (c == '\n' && !line.empty() && line.back() == '\r') {
      line.pop_back();
      if (line == kMoreMarksStart) {
        moreMarks = true;
        line.clear();
        break;
      }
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
  if (!moreMarks) return pending;
  std::optional<std::vector<MoreMarksEntry>> more = ReadMoreMarks(in, remaining, readFlags.size());
  if (!more) return pending;
  for (MoreMarksEntry& entry : *more) {
    std::string& flags = readFlags[entry.slot];
    flags.resize(kReadFlagsBytes, '\0');
    flags += entry.bytes;
  }
  return pending;
}

}  // namespace tw
