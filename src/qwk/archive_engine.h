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

#include "qwk/archive_add.h"
#include "qwk/archive_result.h"
#include "qwk/archive_unpack.h"

namespace tw {

// The same for an archive held in memory (no unzip fallback).
ArchiveResult UnpackArchiveMemory(std::span<const std::byte> archive, const std::filesystem::path& targetDir,
                                  const ArchiveLimits& limits = {}, const UnpackProgress& progress = {});

struct ArchiveEntryData : Outcome {
  std::string data;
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
