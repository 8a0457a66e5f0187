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

// True for a file that only the program itself makes in the work directory:
// the REP message file (repMessageName), the reply index, the attachment
// cross-reference, the reply being edited, the list files (but not the
// board's "attached.lst") and the program's scratch files. Compared without
// regard to case, as DOS names are.
bool IsOwnWorkFile(std::string_view name, std::string_view repMessageName);

// Removes such files after a QWK packet was unpacked: only a REP packet may
// bring replies, so a QWK packet that holds them (planted, or by a board's
// mistake) must not have them taken for the user's own. Raises the error of a
// removal that fails.
void RemoveOwnWorkFiles(DosFiles& files, std::string_view workDirectory, std::string_view repMessageName);

// Empties the work directory and removes it. A directory that is already
// gone is no error; nor is one that can not be removed once it is empty.
void RemoveWorkDirectory(DosFiles& files, std::string_view workDirectory);

}  // namespace tw
