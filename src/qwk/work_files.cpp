/*
 * Resolves work-directory names to host paths and provides the raw file steps the writers build
 * on: writes at a byte offset, fsync of a file or a directory, and a last place to keep unsent
 * text. Failures are raised as DOS errors, while HostFileSize answers 0 and KeepUnsentText an
 * empty name.
 */
#include "qwk/work_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

#include "files/dos_error.h"
#include "files/file_faults.h"

namespace tw {

std::filesystem::path WorkFilePath(DosFiles& files, std::string_view workDirectory, std::string_view name) {
  const std::optional<std::filesystem::path> path = files.HostPath(std::string(workDirectory) + std::string(name));
  if (!path) RaiseError(files.DosError(), std::string(name));
  return *path;
}

std::int64_t HostFileSize(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

void WriteAt(const std::filesystem::path& path, std::int64_t offset, std::string_view bytes) {
  if (const int err = FileFault(FileOperation::kWrite); err != 0)
    RaiseError(DosErrorFromErrno(err), path.filename().string());
  // An fstream opened for reading and writing neither creates nor truncates a file, so an absent
  // file is first created empty.
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!out.is_open()) RaiseError(kDiskFull, path.filename().string());
  out.seekp(static_cast<std::streamoff>(offset));
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
    RaiseError(kDiskFull, path.filename().string());
}

namespace {

void Sync(const std::filesystem::path& path, int flags) {
  int fd = -1;
  // The open is retried for as long as a signal interrupts it.
  do fd = open(path.c_str(), flags | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseError(kDeviceIoError, path.filename().string());
  const bool synced = fsync(fd) == 0;
  // The descriptor is closed before any raise, so it is never left open.
  close(fd);
  if (!synced) RaiseError(kDeviceIoError, path.filename().string());
}

}  // namespace

void SyncFileToDisk(const std::filesystem::path& path) { Sync(path, O_RDONLY); }

void SyncDirectoryToDisk(const std::filesystem::path& directory) { Sync(directory, O_RDONLY | O_DIRECTORY); }

std::string KeepUnsentText(DosFiles& files, const std::string& directory, std::string_view bytes,
                           const std::filesystem::path* from) {
  for (int n = 1; n < 100; ++n) {
    const std::string name = directory + "UNSENT" + std::to_string(n) + ".TXT";
    const bool taken = files.FileExists(name);
    const std::optional<std::filesystem::path> target = files.HostPath(name);
    // Clears any error the probes above may have left, because a name that does not resolve is
    // simply passed over.
    files.SetDosError(0);
    std::error_code error;
    if (taken || !target || std::filesystem::exists(*target, error)) continue;
    if (from) {
      std::filesystem::rename(*from, *target, error);
      // A failed move returns an empty name without trying the next number.
      if (error) return {};
    } else if (!WriteWholeFile(*target, bytes, error)) {
      FaultableRemove(*target, error);
      return {};
    }
    // Once the text is written or moved, it counts as kept even when the sync fails.
    try {
      SyncFileToDisk(*target);
      SyncDirectoryToDisk(target->parent_path());
    } catch (const ProgramError&) {
    }
    return name;
  }
  // All 99 names were taken or unusable.
  return {};
}

}  // namespace tw
