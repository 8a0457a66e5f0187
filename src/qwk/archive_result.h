#pragma once
// What an archive operation of the built-in engine reports.
#include <string>
#include <vector>

namespace tw {

// What an unpack or add reports. ok false means the operation failed; error
// then says why. Files written before a failure stay in place (a later
// "control.dat cannot be opened" tells the user the packet is damaged), except
// the one file being written, which is removed.
struct ArchiveResult {
  bool ok = true;
  std::string error;
  // Bare names written into the target directory, in archive order (a name
  // that came twice is listed twice).
  std::vector<std::string> written;
  // Entries that were left out, as "name: reason", for the caller's log.
  std::vector<std::string> skipped;
  // The unpack stopped because the target's disk was full (or a file size
  // limit was reached): the archive itself may well be sound.
  bool diskFull = false;
  // The archive holds an encrypted entry: nothing can be unpacked without a
  // password, which a packet never comes with. ok is false.
  bool encrypted = false;
  // libarchive could not be loaded: no fault of the archive. ok is false.
  bool engineMissing = false;

  explicit operator bool() const { return ok; }
};

}  // namespace tw
