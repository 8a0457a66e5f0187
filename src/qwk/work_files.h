#pragma once
// Host paths of the files in the work directory, and whole-block file I/O for
// the writers.
#include <cstdint>
#include <filesystem>
#include <string>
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

// Makes what was written to a host file, or the names in a host directory,
// reach the disk (fsync): a reply the program calls stored must outlive a
// crash or a power cut. Raises 57 ("Device I/O error") when the system says
// it could not.
void SyncFileToDisk(const std::filesystem::path& path);
void SyncDirectoryToDisk(const std::filesystem::path& directory);

// Keeps a text of the user's that must outlive the work directory under the
// first free name UNSENT1.TXT to UNSENT99.TXT of directory (a DOS name ending
// in "\\"): written from bytes, or, when from is given, moved there from that
// host file (a rename needs no room). It is synced to the disk. Returns the
// DOS name, empty when the text could not be kept there.
std::string KeepUnsentText(DosFiles& files, const std::string& directory, std::string_view bytes,
                           const std::filesystem::path* from = nullptr);

}  // namespace tw
