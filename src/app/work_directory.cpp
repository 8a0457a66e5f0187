#include "app/work_directory.h"

#include <filesystem>
#include <system_error>

#include "console/dos_error.h"
#include "console/strings.h"

namespace tw {

namespace fs = std::filesystem;

std::string WorkDirectoryOf(std::string_view workDrive) {
  return std::string(workDrive) + "\\tw$$work\\";
}

void EmptyDirectory(DosFiles& files, std::string_view directory) {
  auto host = files.HostPath(directory);
  if (!host) RaiseError(files.DosError(), std::string(directory));
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  if (ec) RaiseError(DosErrorFromErrno(ec.value(), true), host->string());
  for (const fs::path& entry : entries) {
    // remove_all takes a link away without following it.
    fs::remove_all(entry, ec);
    if (ec) RaiseError(DosErrorFromErrno(ec.value()), entry.string());
  }
}

bool IsOwnWorkFile(std::string_view name, std::string_view repMessageName) {
  const std::string upper = AsciiUpperCopy(name);
  if (!repMessageName.empty() && upper == AsciiUpperCopy(repMessageName)) return true;
  for (std::string_view own : {"REPLY.NDX", "ATTXREF.DAT", "REPLY.MSG", "ANSI.MSG"})
    if (upper == own) return true;
  auto endsWith = [&](std::string_view tail) {
    return upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".$$$")) return true;
  return endsWith(".LST") && upper != "ATTACHED.LST";
}

void RemoveOwnWorkFiles(DosFiles& files, std::string_view workDirectory, std::string_view repMessageName) {
  auto host = files.HostPath(workDirectory);
  if (!host) RaiseError(files.DosError(), std::string(workDirectory));
  std::error_code ec;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
    if (IsOwnWorkFile(it->path().filename().string(), repMessageName)) doomed.push_back(it->path());
  if (ec) RaiseError(DosErrorFromErrno(ec.value(), true), host->string());
  for (const fs::path& entry : doomed) {
    fs::remove_all(entry, ec);
    if (ec) RaiseError(DosErrorFromErrno(ec.value()), entry.string());
  }
}

void RemoveWorkDirectory(DosFiles& files, std::string_view workDirectory) {
  std::string name(workDirectory);
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  if (files.CountDirs(name) <= 0) return;
  EmptyDirectory(files, workDirectory);
  files.RemoveDir(name);
}

}  // namespace tw
