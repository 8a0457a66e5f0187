#include "reply/taglines.h"

#include <algorithm>
#include <memory>
#include <random>

#include "files/dos_error.h"
#include "text/strings.h"
#include "ui/fast_file.h"

namespace tw {

namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTearMark = "---";
constexpr std::string_view kMegaMailMark = "\xFE MegaMail";
constexpr char kBoxMark = static_cast<char>(0xFE);
// The steal command looks at the message's last lines only.
constexpr int kStealLines = 6;

void RaiseOnError(DosFiles& files, std::string_view name) {
  if (files.DosError() != 0) RaiseError(files.DosError(), std::string(name));
}

// The file's bytes, read through the file services; raises on failure.
std::string ReadWhole(DosFiles& files, std::string_view name) {
  int handle = -1;
  files.OpenFile(name, handle);
  RaiseOnError(files, name);
  std::string bytes;
  const std::int64_t size = files.FileSize(handle);
  int error = files.DosError();
  if (error == 0 && size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    files.ReadBlock(handle, bytes.data(), size);
    error = files.DosError();
  }
  files.CloseFile(handle);
  if (error == 0) error = files.DosError();
  if (error != 0) RaiseError(error, std::string(name));
  return bytes;
}

// How many leading bytes the loader reads as lines: up to the last byte
// that is not zero, without a final end-of-file mark.
std::size_t DataLength(std::string_view bytes) {
  const auto last = bytes.find_last_not_of('\0');
  if (last == std::string_view::npos) return 0;
  std::size_t length = last + 1;
  if (bytes[length - 1] == kEndOfFileMark) --length;
  return length;
}

// Takes off everything up to and including the first "■" (else "*") and
// trims what is left; the text stays as it is when it holds neither mark.
std::string StripMark(const std::string& text) {
  std::size_t at = text.find(kBoxMark);
  if (at == std::string::npos) at = text.find('*');
  if (at == std::string::npos) return text;
  return TrimText(std::string_view(text).substr(at + 1));
}

}  // namespace

std::optional<TaglineList> LoadTaglines(DosFiles& files, std::string_view name) {
  if (!files.FileExists(name)) return std::nullopt;
  FileInfoRecord info;
  files.FileInfo(name, info);
  RaiseOnError(files, name);
  // The fast file reader refuses an empty file; it is an empty list.
  if (info.sizeLow == 0 && info.sizeHigh == 0) return TaglineList{};
  FastFile ff;
  const int count = FastFileLoad(files, ff, name);
  RaiseOnError(files, name);
  TaglineList list(static_cast<std::size_t>(std::max(count, 0)));
  FastFileGet(files, ff, list);
  RaiseOnError(files, name);
  return list;
}

void SaveTaglines(DosFiles& files, std::span<const std::string> list, std::string_view name) {
  FastFileSave(files, name, list);
  RaiseOnError(files, name);
}

void AppendTagline(DosFiles& files, std::string_view text, std::string_view name) {
  if (!files.FileExists(name)) {
    files.CreateFile(name);
    RaiseOnError(files, name);
  }
  const std::string bytes = ReadWhole(files, name);
  std::int64_t keep = static_cast<std::int64_t>(DataLength(bytes));
  if (keep < static_cast<std::int64_t>(bytes.size())) {
    // Text after an end-of-file mark or zero padding would never be read.
    files.SetFileSize(name, keep);
    RaiseOnError(files, name);
  }

  std::string addition;
  const std::string_view data = std::string_view(bytes).substr(0, static_cast<std::size_t>(keep));
  // A carriage return alone ends a line for the loader too.
  if (!data.empty() && !data.ends_with('\r') && !data.ends_with(kLineEnd)) addition += kLineEnd;
  addition += text;
  addition += kLineEnd;

  int handle = -1;
  files.OpenFile(name, handle);
  RaiseOnError(files, name);
  int error = 0;
  // Reading the kept bytes moves the file position to the end.
  if (keep > 0) {
    std::string skipped(static_cast<std::size_t>(keep), '\0');
    files.ReadBlock(handle, skipped.data(), keep);
    error = files.DosError();
  }
  if (error == 0) {
    files.WriteBlock(handle, addition.data(), static_cast<std::int64_t>(addition.size()));
    error = files.DosError();
  }
  files.CloseFile(handle);
  if (error == 0) error = files.DosError();
  if (error != 0) RaiseError(error, std::string(name));
}

TagType ParseTagType(std::string_view setting) {
  const std::string upper = AsciiUpperCopy(setting);
  const std::string_view value = upper;
  if (value.starts_with("NONE")) return TagType::None;
  if (value.starts_with("RAND")) return TagType::Random;
  if (value.starts_with("SEQ")) return TagType::Sequential;
  return TagType::Sticky;
}

TaglineDraw SeededTaglineDraw(std::uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine](int count) { return std::uniform_int_distribution<int>(1, std::max(count, 1))(*engine); };
}

int PreselectTagline(TagType type, int taglineIndex, int taglineCount, const TaglineDraw& draw) {
  switch (type) {
    case TagType::Random:
      return taglineCount > 0 ? draw(taglineCount) : taglineIndex;
    case TagType::Sequential:
      return taglineIndex >= 0 && taglineIndex < taglineCount ? taglineIndex + 1 : 1;
    case TagType::Sticky:
    case TagType::None:
      break;
  }
  return taglineIndex;
}

int HighlightedTagline(int taglineIndex, int taglineCount) {
  if (taglineCount <= 0) return 0;
  return taglineIndex >= 1 && taglineIndex <= taglineCount ? taglineIndex : 1;
}

std::string TaglineText(std::string_view entry) {
  std::string text(entry.substr(0, std::min<std::size_t>(entry.size(), kTaglineWidth)));
  text.resize(kTaglineWidth, ' ');
  return text;
}

std::string StolenTagline(const MessageText& messageLines) {
  const std::size_t count = messageLines.size();
  const std::size_t first = count > kStealLines ? count - kStealLines : 0;
  std::string candidate;
  for (std::size_t i = first; i < count; ++i) {
    if (messageLines[i].find(kTearMark) == std::string::npos) continue;
    if (i + 1 < count) candidate = TrimText(messageLines[i + 1]);
    break;
  }

  if (candidate.find(kMegaMailMark) != std::string::npos) {
    const std::size_t colon = candidate.find(':');
    if (colon != std::string::npos) candidate.erase(0, colon + 1);
  } else {
    candidate = StripMark(StripMark(candidate));
  }
  if (candidate.size() > static_cast<std::size_t>(kTaglineWidth)) candidate.resize(kTaglineWidth);
  return candidate;
}

}  // namespace tw
