#pragma once
// TOREADER.EXT, the file a QWKE board adds to its packets for the reader:
// among other lines, "AREA <number> <flags>" for each conference the user
// may read or write in. Its numbers are the board's own, whatever names the
// index files were given.
#include <string_view>
#include <vector>

#include "files/dos_files.h"
#include "qwk/control_file.h"

namespace tw {

inline constexpr std::string_view kToReaderName = "TOREADER.EXT";

// The conference numbers of the AREA lines of a TOREADER.EXT text, in file
// order; lines that are no AREA line with a number from 0 to 65535 are passed
// over.
std::vector<int> ToReaderAreas(std::string_view text);

// Reads TOREADER.EXT of workDirectory and adds to control's conference table
// every AREA number it does not hold yet, named as the index repair names
// the conferences it adds. False when the packet has no TOREADER.EXT.
bool AddToReaderAreas(DosFiles& files, std::string_view workDirectory, ControlData& control);

}  // namespace tw
