#pragma once
// What an archive operation of the built-in engine reports.
#include <string>
#include <vector>

#include "files/outcome.h"

namespace tw {

// What an unpack or add reports. A failure says why in reason; kDiskFull: the
// target's disk was full (or a file size limit was reached), and the archive
// itself may well be sound; kEncrypted: the archive holds an encrypted entry,
// and a packet never comes with a password; kEngineMissing: libarchive could
// not be loaded, no fault of the archive. Files written before a failure stay
// in place (a later "control.dat cannot be opened" tells the user the packet
// is damaged), except the one file being written, which is removed.
struct ArchiveResult : Outcome {
  // Bare names written into the target directory, in archive order (a name
  // that came twice is listed twice).
  std::vector<std::string> written;
  // Entries that were left out, as "name: reason", for the caller's log.
  std::vector<std::string> skipped;
};

}  // namespace tw
