#pragma once
// "control.dat" and "DOOR.ID": the board, its conferences and the mail door,
// read once when a packet is opened. Neither file is ever written.
//
// Functions take the file services and the work directory as a DOS name
// ending in "\" (the workDirectory); the files are found through HostPath.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.h"

namespace tw {

inline constexpr int kControlLineCount = 11;

// The conferences in file order (sorted later by the opening): element i is
// conference slot i + 1.
struct ConferenceTable {
  std::vector<int> conferenceNumbers;  // as read; not wrapped to 16 bits
  std::vector<std::string> conferenceNames;  // name + 9 spaces, cut to 13
  // The names whole, trailing blanks dropped, for the places that have room
  // for more than 13 characters; element i belongs to conferenceNames[i].
  std::vector<std::string> fullNames;

  // The whole name of entry i, or its 13-character form when there is none.
  std::string FullName(std::size_t i) const;
};

struct ControlData {
  std::array<std::string, kControlLineCount> controlLines;  // lines 1-11 as read
  // The board's identifier, exactly as read (no trimming). It is packet text:
  // files named after it must use BbsFileName (safe_name.h).
  std::string bbsId;
  int conferenceCount = 0;
  ConferenceTable conferenceTable;
  std::array<std::string, 3> packetFiles;  // welcome, news, good-bye
  // The user's own name (line 7).
  const std::string& UserName() const { return controlLines[6]; }
};

// The text of line 5 after its first comma; the whole line when it has none.
std::string BbsIdOf(std::string_view line5);
// A name line padded with nine spaces and cut to 13 characters.
std::string ConferenceName(std::string_view nameLine);
// A name line with its trailing blanks, zero bytes and line-end bytes dropped.
std::string WholeConferenceName(std::string_view nameLine);

// Reads workDirectory + "control.dat". Raises 53 when it is missing (and 76
// or 64 when the directory can not be resolved). A file that ends early is
// read as far as it goes (missing lines are empty); the conference list ends
// at the count, the end of the file, or a line that is no conference number;
// a count moved to line 12 by an extra line is found (see CountIsShifted).
// Every pair is kept, however many; the three packet file names are taken
// from the lines after the whole list. conferenceCount is the number of
// conferences read.
ControlData ReadControlFile(DosFiles& files, std::string_view workDirectory);

// The controlName from workDirectory + "DOOR.ID": "QMAIL" when the file is
// missing, and also when it holds no line or the name found is empty, since
// requests addressed to nobody could not reach the door.
std::string ReadDoorId(DosFiles& files, std::string_view workDirectory);

}  // namespace tw
