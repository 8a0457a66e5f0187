#pragma once
// Unpacking an archive into a directory (see archive_engine.h for the rules
// that keep a hostile archive inside it).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "qwk/archive_result.h"

namespace tw {

// Bounds on what one unpack may write. An entry whose declared size or whose
// actual data passes a bound stops the unpack with an error.
//
// A QWK packet of 100,000 messages holds about 150 MB; real packets compress
// text at most about 10:1 (padding spaces included). The defaults leave wide
// room for both: anything under floorBytes is always allowed, and above it the
// total may be at most maxRatio times the archive's own size. A 1 GB file of
// zeros packed by deflate (about 1 MB) is refused at 200 MB at the latest, and
// before anything is written when the archive declares its sizes.
struct ArchiveLimits {
  std::uint64_t maxTotalBytes = 4ULL << 30;  // all entries together
  std::uint64_t maxEntryBytes = 2ULL << 30;  // any one entry
  std::uint64_t floorBytes = 64ULL << 20;    // below this no ratio check
  std::uint64_t maxRatio = 200;              // total / archive size above the floor
  std::size_t maxEntries = 20000;            // entries of any kind
};

// Called with the number of files written so far after each file an unpack
// writes, so that a caller can show how far it got.
using UnpackProgress = std::function<void(std::size_t filesWritten)>;

// Unpacks the archive at archivePath into targetDir (which must exist),
// replacing files of the same bare name. An archive with an encrypted entry
// is refused before anything of that entry is written (encrypted is set).
// When libarchive cannot decode the data of a ZIP entry (shrink, reduce and
// implode, the methods of old PKZIP versions, or Deflate64) and `unzip` is on
// the PATH, each such entry is read from `unzip -p` through a pipe, under the
// same names rule and the same limits: the bytes are counted as they come and
// unzip is stopped at the first byte past the limit. unzip runs without the
// terminal, so it can never wait for a password nobody is asked for.
ArchiveResult UnpackArchive(const std::filesystem::path& archivePath, const std::filesystem::path& targetDir,
                            const ArchiveLimits& limits = {}, const UnpackProgress& progress = {});

}  // namespace tw
