#pragma once
// Host paths of the files in the work directory, and whole-block file I/O for
// the writers.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "files/dos_files.h"

namespace tw {

// The host path of workDirectory + name, through the file services. Raises
// the file services' error when the name can not be resolved.
std::filesystem::path WorkFilePath(DosFiles& files, std::string_view workDirectory, std::string_view name);

// The size of a host file; 0 when it does not exist.
std::int64_t HostFileSize(const std::filesystem::path& path);

// Writes bytes at a byte offset of a host file, creating it when absent.
// Raises 61 ("Disk is full") when the write fails.
void WriteAt(const std::filesystem::path& path, std::int64_t offset, std::string_view bytes);

}  // namespace tw
