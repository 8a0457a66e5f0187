/*
 * Reads the AREA numbers of TOREADER.EXT and appends the ones the conference table lacks. Each is
 * named kAddedConferencePrefix plus its number, and the table's count is kept in step.
 */
#include "qwk/toreader_ext.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include "text/strings.h"
#include "qwk/index_repair.h"
#include "qwk/work_files.h"

namespace tw {

std::vector<int> ToReaderAreas(std::string_view text) {
  std::vector<int> areas;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    // A CR LF pair leaves an empty line between its two bytes, and the blank test below skips it.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    // The keyword needs a blank or tab after it, so "AREAS 5" and "AREA5" are passed over; case
    // does not matter.
    if (line.size() < 5 || !EqualsNoCase(line.substr(0, 4), "AREA") || (line[4] != ' ' && line[4] != '\t')) continue;
    line.remove_prefix(5);
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    int number = -1;
    const auto [stop, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
    // The number must end the line or be followed by a blank, so "12x" is refused. An empty field
    // fails the parse, and a negative one fails the range.
    const bool ended = stop == line.data() + line.size() || *stop == ' ' || *stop == '\t';
    if (ec == std::errc() && ended && number >= 0 && number <= 65535) areas.push_back(number);
  }
  return areas;
}

bool AddToReaderAreas(DosFiles& files, std::string_view workDirectory, ControlData& control) {
  std::ifstream in(WorkFilePath(files, workDirectory, kToReaderName), std::ios::binary);
  files.SetDosError(0);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ConferenceTable& table = control.conferenceTable;
  for (const int number : ToReaderAreas(text)) {
    // A number already in the table is skipped, including one added earlier from this same file.
    if (std::find(table.conferenceNumbers.begin(), table.conferenceNumbers.end(), number) !=
        table.conferenceNumbers.end())
      continue;
    const std::string name = kAddedConferencePrefix + std::to_string(number);
    // The whole names stay beside the cut ones only while every entry has one.
    if (table.fullNames.size() == table.conferenceNames.size()) table.fullNames.push_back(name);
    table.conferenceNumbers.push_back(number);
    table.conferenceNames.push_back(ConferenceName(name));
  }
  control.conferenceCount = static_cast<int>(table.conferenceNumbers.size());
  return true;
}

}  // namespace tw
