#pragma once
// The file, directory and DOS-error services: the program's DOS view of files
// (drive letters, "\" paths, 8.3 names, case-insensitive lookup, wildcards)
// over the host file system. Operations never throw; they set DosError.
//
// How the DOS rules meet the host:
// - Names resolve as HostPath below says. An unmapped drive gives 76 ("Path
//   not found") wherever a name is resolved, and 77 only for ChangeDrive and
//   CurrentDir. Names longer than 64 characters give 64 everywhere except
//   ChangeDir, which takes back what CurrentDir gave (host directories can lie
//   deeper than that).
// - Directory order is the sorted order of the host names. Host names that are
//   not valid 8.3 names (see dos_names.h) are listed under their alias.
// - Attributes: directory; hidden = the host name begins with "."; system =
//   anything but a regular file or a directory (devices, sockets, pipes);
//   archive on every regular file; read-only = a regular file the user cannot
//   write (for root: one without any write permission bit). Directories are
//   never read-only. The read-only attribute is honoured as DOS does, also for
//   root: such a file is not emptied (87), deleted, cut or re-stamped (75), and
//   OpenFile opens it for reading only.
// - File searches (FileExists, CountFiles, ListFiles, ListNames) see regular
//   files that are neither hidden nor system; directory searches (CountDirs,
//   MatchingNames of directories) see directories with no other attribute; FileInfo sees every
//   entry. Entries that vanish, and broken links, are skipped.
// - A pattern whose last part has no "*" or "?" is looked up as a name (so long
//   host names are found too); otherwise DOS wildcard rules apply to the names
//   as listed. A wildcard in a directory part gives 76; a pattern that ends in
//   a separator matches nothing.
// - MakeDir, RemoveDir and ChangeDir accept a trailing separator.
// - Error numbers come from errno through DosErrorFromErrno; a failed write or
//   copy (including EFBIG from a file size limit) gives 61.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "files/dos_text.h"
#include "files/drive_map.h"

namespace tw {

struct FileInfoRecord {
  int year = 0;  // full year; 0 when nothing matched
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;  // even, 0-58
  int sizeLow = 0;
  int sizeHigh = 0;
  int attribute = 0;  // bit 0 read-only, 1 hidden, 2 system, 4 directory, 5 archive
};

inline constexpr int kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrDirectory = 16,
                     kAttrArchive = 32;

class DosFiles {
 public:
  // The current drive and directory start as the host working directory seen
  // through the map.
  DosFiles(DriveMap map, Clock& clock);
  // Open handles are closed with the object.
  ~DosFiles();
  DosFiles(DosFiles&& other) noexcept;
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Status.
  int DosError() const { return error_; }
  bool DosErrorFlag() const { return error_ != 0; }
  int DosErrorNumber() const { return error_; }
  void SetDosError(int number) { error_ = number; }

  const DriveMap& drives() const { return map_; }

  // Namespace. HostPath is the gateway through which every other module opens
  // files: it resolves a DOS name to the host path to use. The contract:
  // - "\" and "/" both separate; "C:" names a drive (either case), a name
  //   without one is on the current drive; a leading "\" starts at the drive's
  //   root, a leading "/" means Z: + the rest (a host absolute path); anything
  //   else is relative to the drive's current directory.
  // - "." is dropped, ".." goes up one level but never above the drive's root,
  //   empty components (doubled separators) are dropped, and trailing dots of
  //   a component are dropped as DOS does ("SAVE." is "SAVE").
  // - Every directory component must exist: it is matched exactly, else
  //   without regard to case (the first such host name in sorted order), else
  //   as the short alias of a host name; a missing or non-directory one, a
  //   wildcard in one, or an unmapped drive sets 76.
  // - The last component, when it exists, resolves the same way to its host
  //   name (file or directory); when it does not exist it is kept as written,
  //   so a new file is created with the name the program gave it. Wildcards in
  //   it are kept as written, not expanded. A name that ends in a separator or
  //   names only a drive gives the directory itself.
  // - An empty name or one longer than 64 characters sets 64.
  // - The result is always absolute and does not depend on the host's working
  //   directory. It is a status operation: DosError is 0 when a path is
  //   returned, and the error number when nullopt is returned.
  std::optional<std::filesystem::path> HostPath(std::string_view dosName);
  // HostPath without the 64-character limit, for a path the user typed on
  // this host: Unix paths are often longer than DOS ones.
  std::optional<std::filesystem::path> HostPathOfLongName(std::string_view name);
  // The absolute DOS form of a name ("C:\QWK\ABC.QWK"), without resolving it.
  std::string FullName(std::string_view dosName) const;
  // The DOS form of a host path, through the drive map.
  std::optional<std::string> DosPath(const std::filesystem::path& hostPath) const;

  // Files and directories.
  bool FileExists(std::string_view pattern);
  int CountFiles(std::string_view pattern);
  int CountDirs(std::string_view pattern);
  void ListFiles(std::vector<std::string>& list);  // element 0 holds the pattern
  void ListNames(std::vector<std::string>& list);
  // ListFiles and ListNames (or the directories) in one search, without the count first:
  // the lines or blank-filled names of every match, in directory order. An
  // empty result with DosError 0 means nothing matched. hostNames, when
  // given, receives each line's host file name in the same order, so that a
  // list showing them needs no look-up per file.
  std::vector<std::string> FileListing(std::string_view pattern, std::vector<std::string>* hostNames = nullptr);
  // FileListing of a wildcard pattern that also gives, from the same reading
  // of the directory, what MatchingNames(directory + "*.*", true) gives: a
  // list beside its subdirectories reads a large directory once.
  std::vector<std::string> FileListingAndDirectories(std::string_view pattern, std::vector<std::string>& hostNames,
                                                     std::vector<std::string>& directories);
  std::vector<std::string> MatchingNames(std::string_view pattern, bool directories);
  void FileInfo(std::string_view name, FileInfoRecord& info);
  void DeleteFile(std::string_view name);
  void MakeDir(std::string_view path);
  void RemoveDir(std::string_view path);
  void ChangeDir(std::string_view path);
  void RenameFile(std::string_view oldName, std::string_view newName);
  void CopyFile(std::string_view source, std::string_view destination, const std::string& buffer,
                int& stage);
  // Dates are read as month-day-year (there is no DOS country setting on the
  // host); "*" takes the time or date of the clock given at construction.
  void SetFileDateTime(std::string_view name, std::string_view timeText, std::string_view dateText);
  void SetFileSize(std::string_view name, std::int64_t& size);
  std::int64_t CountFileLines(std::string_view name, const std::string& buffer);
  int CurrentDrive();
  std::string CurrentDir(std::string_view driveText);
  void ChangeDrive(std::string_view driveText);
  // Whether the printer command (TARNWICK_PRINTER, "lpr" when unset or empty;
  // see host_process.h) can be started; every printer number from 1 up stands
  // for it.
  bool PrinterReady(int printer);

  // Handle operations for whole-file transfers.
  void OpenFile(std::string_view name, int& handle);
  void CreateFile(std::string_view name);
  void ReadBlock(int handle, void* block, std::int64_t count);
  void WriteBlock(int handle, const void* block, std::int64_t count);
  std::int64_t FileSize(int handle);
  void CloseFile(int handle);

 private:
  struct Target;  // a resolved name: the host directory and its last component
  struct Match;   // one directory entry found by a search
  enum class Want { kFiles, kDirs, kAny };
  struct Handle {
    int fd = -1;
    bool writable = false;
  };

  // Resolves a name (see HostPath); limitLength applies the 64-character rule.
  bool Locate(std::string_view dosName, bool limitLength, Target& target);
  // The entries that a pattern matches, in sorted host-name order.
  // namesOnly: the matches' names and attributes are all that is needed, so
  // entries the listing already types are not looked at (their info stays
  // empty and read-only is not told).
  // directories: when given (and the pattern has wildcards), also receives
  // every subdirectory "*.*" would list with names alone, from the same
  // reading of the directory.
  bool Search(std::string_view pattern, Want want, std::vector<Match>& found, bool namesOnly = false,
              std::vector<Match>* directories = nullptr);
  // Creates or empties a file for CreateFile and CopyFile; -1 on failure.
  int CreateHostFile(std::string_view name);
  // Opens an existing, writable regular file to change its size or stamp; -1
  // on failure.
  int OpenToChange(std::string_view name);
  // ListNames: the listed names, blank-filled to 12 characters.
  void ListShortNames(std::vector<std::string>& list, Want want);
  bool SyncHostDirectory();
  bool Fail(int number) {
    error_ = number;
    return false;
  }
  bool FailErrno(int err, bool pathMissing = false);
  Handle* FindHandle(int handle);

  DriveMap map_;
  Clock& clock_;
  int error_ = 0;
  char drive_ = 'Z';
  std::array<std::string, 26> currentDirs_{};  // "\" + path, per drive
  std::map<int, Handle> handles_;              // handle number -> host descriptor
};

}  // namespace tw
