#include "qwk/control_file.h"

#include <algorithm>
#include <optional>

#include "console/dos_error.h"
#include "qwk/message_header.h"
#include "qwk/text_lines.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kInputPastEnd = 62;
constexpr std::size_t kConferenceNameWidth = 13;

std::string MustRead(LineReader& reader) {
  std::string line;
  if (!reader.Next(line)) RaiseError(kInputPastEnd, "control.dat");
  return line;
}

}  // namespace

std::string BbsIdOf(std::string_view line5) {
  const std::size_t comma = line5.find(',');
  return std::string(comma == std::string_view::npos ? line5 : line5.substr(comma + 1));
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
  for (std::string& line : data.controlLines) line = MustRead(reader);
  data.bbsId = BbsIdOf(data.controlLines[4]);
  // Read as an int32 first, so a huge count can not overflow the + 1.
  const std::int64_t listed = std::int64_t{ReadNumberField(data.controlLines[10])} + 1;
  data.conferenceCount = static_cast<int>(std::clamp<std::int64_t>(listed, 0, kMaxConferences));

  data.conferenceTable.conferenceNumbers.reserve(static_cast<std::size_t>(data.conferenceCount));
  data.conferenceTable.conferenceNames.reserve(static_cast<std::size_t>(data.conferenceCount));
  for (int i = 0; i < data.conferenceCount; ++i) {
    data.conferenceTable.conferenceNumbers.push_back(ReadNumberField(MustRead(reader)));
    data.conferenceTable.conferenceNames.push_back(ConferenceName(MustRead(reader)));
  }
  // Pairs beyond the limit: the loop ends with the file at the latest.
  for (std::int64_t i = data.conferenceCount; i < listed; ++i) {
    MustRead(reader);
    MustRead(reader);
  }
  for (std::string& line : data.packetFiles) line = MustRead(reader);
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

