#include "qwk/control_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "files/dos_error.h"
#include "qwk/message_header.h"
#include "qwk/text_lines.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

constexpr std::size_t kConferenceNameWidth = 13;

// The lines of control.dat after line 11, read whole: the shifted-count check
// looks at every pair the count implies. A file that ends early gives empty
// lines, because boards write files that stop after any line and the mail is
// still there.
class RestLines {
 public:
  explicit RestLines(LineReader& reader) {
    std::string line;
    while (reader.Next(line)) lines_.push_back(line);
  }
  // The line i lines after the next one; nullopt past the end of the file.
  std::optional<std::string_view> Peek(std::size_t i) const {
    if (next_ + i >= lines_.size()) return std::nullopt;
    return lines_[next_ + i];
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  std::string Next() { return next_ < lines_.size() ? lines_[next_++] : std::string(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// A conference number line: digits with blanks around them and nothing else.
bool IsNumberLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t last = line.find_last_not_of(' ');
  const std::string_view digits = line.substr(first, last - first + 1);
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Some boards write one line more before the conference count: line 11
// holds "0" and the count stands on line 12, followed by the pairs. Taken as
// written, the first conference's name would then be a bare number; the
// shift is only assumed when every pair it implies starts with a number line.
bool CountIsShifted(std::string_view line11, const RestLines& rest) {
  if (ReadNumberField(line11) != 0 || !IsNumberLine(line11)) return false;
  const std::optional<std::string_view> count = rest.Peek(0);
  if (!count || !IsNumberLine(*count) || !rest.Peek(1) || !IsNumberLine(*rest.Peek(1))) return false;
  const std::int64_t pairs = std::int64_t{ReadNumberField(*count)} + 1;
  for (std::int64_t i = 0; i < pairs; ++i) {
    const std::optional<std::string_view> number = rest.Peek(static_cast<std::size_t>(1 + 2 * i));
    if (!number) break;
    if (!IsNumberLine(*number)) return false;
  }
  return true;
}

}  // namespace

std::string BbsIdOf(std::string_view line5) {
  const std::size_t comma = line5.find(',');
  return std::string(comma == std::string_view::npos ? line5 : line5.substr(comma + 1));
}

std::string WholeConferenceName(std::string_view nameLine) {
  std::size_t end = nameLine.size();
  while (end > 0 && (nameLine[end - 1] == ' ' || nameLine[end - 1] == '\0' || nameLine[end - 1] == '\r' ||
                     nameLine[end - 1] == '\n'))
    --end;
  return std::string(nameLine.substr(0, end));
}

std::string ConferenceTable::FullName(std::size_t i) const {
  if (i < fullNames.size()) return fullNames[i];
  return i < conferenceNames.size() ? WholeConferenceName(conferenceNames[i]) : std::string();
}

std::string ConferenceName(std::string_view nameLine) {
  std::string name(nameLine.substr(0, kConferenceNameWidth));
  name += "         ";
  name.resize(std::min(name.size(), kConferenceNameWidth));
  return name;
}

ControlData ReadControlFile(DosFiles& files, std::string_view workDirectory) {
  const std::filesystem::path path = WorkFilePath(files, workDirectory, "control.dat");
  LineReader reader(path);
  if (!reader.IsOpen() || !std::filesystem::is_regular_file(path)) RaiseError(kFileNotFound, "control.dat");

  ControlData data;
  for (std::string& line : data.controlLines) reader.Next(line);
  data.bbsId = BbsIdOf(data.controlLines[4]);
  RestLines rest(reader);
  std::string countLine = data.controlLines[10];
  if (CountIsShifted(countLine, rest)) countLine = rest.Next();
  // Read as an int32 first, so a huge count can not overflow the + 1.
  const std::int64_t listed = std::int64_t{ReadNumberField(countLine)} + 1;

  // The list ends where the count says, at the end of the file, or at a line
  // that is no conference number: some boards write no list at all and go on
  // with the screen file names.
  ConferenceTable& table = data.conferenceTable;
  for (std::int64_t i = 0; i < listed && !rest.AtEnd(); ++i) {
    if (const std::optional<std::string_view> number = rest.Peek(0); number && !IsNumberLine(*number)) break;
    const std::string numberLine = rest.Next();
    const std::string nameLine = rest.Next();
    table.conferenceNumbers.push_back(ReadNumberField(numberLine));
    table.conferenceNames.push_back(ConferenceName(nameLine));
    table.fullNames.push_back(WholeConferenceName(nameLine));
  }
  data.conferenceCount = static_cast<int>(table.conferenceNumbers.size());
  for (std::string& line : data.packetFiles) line = rest.Next();
  return data;
}

std::string ReadDoorId(DosFiles& files, std::string_view workDirectory) {
  const std::string kDefault = "QMAIL";
  const std::filesystem::path path = WorkFilePath(files, workDirectory, "DOOR.ID");
  if (!std::filesystem::is_regular_file(path)) return kDefault;
  LineReader reader(path);
  std::string line;
  std::string taken;
  bool any = false;
  while (reader.Next(line)) {
    any = true;
    taken = line;
    if (line.find("CONTROLNAME") != std::string::npos) break;
  }
  if (!any) return kDefault;
  const std::size_t end = taken.find_last_not_of(' ');
  taken.resize(end == std::string::npos ? 0 : end + 1);
  // Trailing spaces are gone, so the last space stands before the last
  // character whenever there is one.
  const std::size_t space = taken.rfind(' ');
  std::string name = space == std::string::npos ? taken : taken.substr(space + 1);
  return name.empty() ? kDefault : name;
}

}  // namespace tw

