#pragma once
// The built-in archive engine: unpacks whatever libarchive reads into a
// directory and adds files to ZIP archives with libzip. It stands in for the
// external PKUNZIP/PKZIP pair when those are not installed.
//
// Archives are outside input. Unpacking therefore writes regular files only,
// each under its bare name (directory parts dropped) directly into the target
// directory, and skips entries named "", "." or "..", links, devices, fifos
// and anything else that is not a regular file. A file is written under a
// fresh temporary name (O_CREAT|O_EXCL|O_NOFOLLOW) and renamed over its final
// name, so a symbolic link already standing in the target is replaced, never
// followed. Sizes are bounded (ArchiveLimits) so a decompression bomb stops
// with an error instead of filling the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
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
// The same for an archive held in memory (no unzip fallback).
ArchiveResult UnpackArchiveMemory(std::span<const std::byte> archive, const std::filesystem::path& targetDir,
                                  const ArchiveLimits& limits = {}, const UnpackProgress& progress = {});

// Adds files to the ZIP archive at archivePath, creating it when absent. Each
// file is stored under the upper-case form of its bare name ("tw.bmk" becomes
// "TW.BMK") and replaces every entry of the same bare name compared without
// regard to case; the archive's other entries are kept. libzip writes the new
// archive to a temporary file and renames it over the old one, so a failure
// leaves the archive as it was. compressionLevel is deflate's 1 to 9; the
// default 6 is zlib's own, while higher levels cost many times the time on
// the repetitive text of message files for little gain.
ArchiveResult AddFilesToZip(const std::filesystem::path& archivePath,
                            std::span<const std::filesystem::path> files, int compressionLevel = 6);
ArchiveResult AddFileToZip(const std::filesystem::path& archivePath, const std::filesystem::path& file);

// One entry of an archive as its header gives it.
struct ArchiveEntryInfo {
  std::string name;         // as stored, directory parts included
  std::int64_t size = -1;   // declared uncompressed size; -1 when not given
  bool isRegularFile = false;
};

struct ArchiveListing {
  bool ok = true;
  std::string error;
  std::vector<ArchiveEntryInfo> entries;
  explicit operator bool() const { return ok; }
};

// The entries of any archive libarchive reads, in archive order.
ArchiveListing ListArchive(const std::filesystem::path& archivePath);

struct ArchiveEntryData {
  bool ok = true;
  std::string error;
  std::string data;
  explicit operator bool() const { return ok; }
};

// The data of the first regular-file entry whose bare name equals bareName
// without regard to case, read into memory; at most maxBytes.
ArchiveEntryData ReadArchiveEntry(const std::filesystem::path& archivePath, std::string_view bareName,
                                  std::uint64_t maxBytes = 256ULL << 20);

// The bare name of an archive entry name: the part after the last "/" or "\"
// (DOS archivers stored "\"). Empty for "", "." and ".." and for names that
// hold a NUL byte; the caller skips such entries.
std::string ArchiveBareName(std::string_view entryName);

}  // namespace tw
