#include "app/archiver.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/command_runner.h"
#include "text/strings.h"
#include "qwk/archive_engine.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

ArchiverResult Failed(std::string error, bool builtIn, OutcomeKind kind = OutcomeKind::kFailed) {
  ArchiverResult result;
  result.Fail(std::move(error), kind);
  result.builtIn = builtIn;
  return result;
}

// The host path of a DOS name; the file services' DosError is left as it was,
// since the archiver reports through its result.
std::optional<fs::path> HostOf(DosFiles& files, std::string_view dosName) {
  int saved = files.DosError();
  auto host = files.HostPath(dosName);
  files.SetDosError(saved);
  return host;
}

// True when the command carries PKZIP's -k option (any case).
bool KeepsArchiveDate(std::string_view command) {
  std::vector<std::string> words = SplitCommandWords(command);
  for (std::size_t i = 1; i < words.size(); ++i)
    if (EqualsNoCase(words[i], "-k")) return true;
  return false;
}

// An external archiver's command line: it needs no terminal, so the screen
// (the box that says what is being done) stays in view while it runs.
CommandLine WithoutTerminal(std::string_view command, std::string_view archive, std::string_view path) {
  CommandLine line{std::string(command), {std::string(archive), std::string(path)}};
  line.withoutTerminal = true;
  return line;
}

// No room left on the file system of the directory: no free block, or no
// free file slot.
bool FileSystemFull(const fs::path& directory) {
  struct statvfs info {};
  if (statvfs(directory.c_str(), &info) != 0) return false;
  return info.f_bavail == 0 || (info.f_files != 0 && info.f_favail == 0);
}

}  // namespace

bool UsesBuiltInArchiver(std::string_view command, std::string_view programName) {
  std::vector<std::string> words = SplitCommandWords(command);
  return !words.empty() && EqualsNoCase(words[0], programName) && !FindProgram(words[0]);
}

ArchiverResult Unarchive(DosFiles& files, CommandScreen& screen, std::string_view command,
                         std::string_view archive, std::string_view directory, const UnpackProgress& progress) {
  if (UsesBuiltInArchiver(command, "PKUNZIP")) {
    auto archivePath = HostOf(files, archive);
    auto target = HostOf(files, directory);
    if (!archivePath || !target) return Failed("the names can not be resolved", true);
    ArchiveResult unpacked = UnpackArchive(*archivePath, *target, {}, progress);
    if (!unpacked) return Failed(unpacked.reason, true, unpacked.kind);
    ArchiverResult result;
    result.builtIn = true;
    return result;
  }
  CommandResult run = RunCommand(files, screen, WithoutTerminal(command, archive, directory));
  if (!run.started) return Failed("the unarchiver could not be started", false);
  if (auto target = HostOf(files, directory); target && FileSystemFull(*target))
    return Failed("the disk is full", false, OutcomeKind::kDiskFull);
  return {};
}

bool IsReadOnlyFile(DosFiles& files, std::string_view name) {
  FileInfoRecord info;
  const int savedError = files.DosError();
  files.FileInfo(name, info);
  const bool readOnly = files.DosError() == 0 && info.year != 0 && (info.attribute & kAttrReadOnly) != 0;
  files.SetDosError(savedError);
  return readOnly;
}

ArchiverResult AddToArchive(DosFiles& files, CommandScreen& screen, std::string_view command,
                            std::string_view archive, std::string_view file) {
  auto archivePath = HostOf(files, archive);
  auto filePath = HostOf(files, file);
  if (!archivePath || !filePath) return Failed("the names can not be resolved", false);
  // The user's own choice: a packet kept read-only is not to be changed.
  if (IsReadOnlyFile(files, archive)) return Failed(archivePath->filename().string() + " is read-only", false);
  if (UsesBuiltInArchiver(command, "PKZIP")) {
    // PKZIP's -k keeps the archive's own date: a packet that only gained its
    // bookmark stays as old as it was, so it is not taken for a newer packet
    // than its REP packet.
    std::error_code ec;
    std::optional<fs::file_time_type> keptTime;
    if (KeepsArchiveDate(command) && fs::is_regular_file(*archivePath, ec))
      keptTime = fs::last_write_time(*archivePath, ec);
    ArchiveResult added = AddFileToZip(*archivePath, *filePath);
    if (!added) return Failed(added.reason, true);
    if (keptTime) fs::last_write_time(*archivePath, *keptTime, ec);
    ArchiverResult result;
    result.builtIn = true;
    return result;
  }
  CommandResult run = RunCommand(files, screen, WithoutTerminal(command, archive, file));
  if (!run.started) return Failed("the archiver could not be started", false);
  if (run.exitCode != 0) return Failed("the archiver ended with status " + std::to_string(run.exitCode), false);
  std::error_code ec;
  if (!fs::is_regular_file(*archivePath, ec))
    return Failed("the archiver left no archive", false);
  return {};
}

}  // namespace tw
