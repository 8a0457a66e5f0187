#pragma once
// The work directory that holds the files of the open packet.
#include <string>
#include <string_view>

#include "console/dos_files.h"

namespace tw {

// WORKDRIVE + "\tw$$work\".
std::string WorkDirectoryOf(std::string_view workDrive);

// Deletes everything in the directory (a DOS name ending in "\"): its files,
// and whatever an external unarchiver may have made besides them. Links are
// removed, never followed. Raises the error of a deletion that fails.
void EmptyDirectory(DosFiles& files, std::string_view directory);

// Empties the work directory and removes it. A directory that is already
// gone is no error; nor is one that can not be removed once it is empty.
void RemoveWorkDirectory(DosFiles& files, std::string_view workDirectory);

}  // namespace tw
