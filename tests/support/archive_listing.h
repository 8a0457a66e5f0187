#pragma once
// What an archive holds, as its headers list it: for tests that check the
// packets and REP packets the program writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/outcome.h"

namespace tw {

// One entry of an archive as its header gives it.
struct ArchiveEntryInfo {
  std::string name;         // as stored, directory parts included
  std::int64_t size = -1;   // declared uncompressed size; -1 when not given
  bool isRegularFile = false;
};

struct ArchiveListing : Outcome {
  std::vector<ArchiveEntryInfo> entries;
};

// The entries of any archive libarchive reads, in archive order.
ArchiveListing ListArchive(const std::filesystem::path& archivePath);

}  // namespace tw
