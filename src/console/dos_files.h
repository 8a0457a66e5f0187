#pragma once
// The file, directory and DOS-error services: the program's DOS view of files
// (drive letters, "\" paths, 8.3 names, case-insensitive lookup, wildcards)
// over the host file system. Operations never throw; they set DosError.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/drive_map.h"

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

// The 37-character listing line of one file.
std::string ListingLine(std::string_view name, std::int64_t size, const DateTime& stamp);
// Day number of a month-day-year text; -32768 when unreadable.
int DateToDays(std::string_view text);
// Seconds since midnight of an "HH:MM:SS" text.
std::int32_t TimeToSeconds(std::string_view text);
// -1 when the name is acceptable as a file name to save to, else 0.
int ValidPath(std::string_view name);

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
  int DosErrorFlag() const { return error_ != 0 ? -1 : 0; }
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
  // The absolute DOS form of a name ("C:\QWK\ABC.QWK"), without resolving it.
  std::string FullName(std::string_view dosName) const;
  // The DOS form of a host path, through the drive map.
  std::optional<std::string> DosPath(const std::filesystem::path& hostPath) const;

  // Files and directories.
  int FileExists(std::string_view pattern);
  int CountFiles(std::string_view pattern);
  int CountDirs(std::string_view pattern);
  void ListFiles(std::vector<std::string>& list);  // element 0 holds the pattern
  void ListNames(std::vector<std::string>& list);
  void ListDirs(std::vector<std::string>& list);
  void FileInfo(std::string_view name, FileInfoRecord& info);
  void DeleteFile(std::string_view name);
  void MakeDir(std::string_view path);
  void RemoveDir(std::string_view path);
  void ChangeDir(std::string_view path);
  void RenameFile(std::string_view oldName, std::string_view newName);
  void CopyFile(std::string_view source, std::string_view destination, const std::string& buffer,
                int& stage);
  void SetFileDateTime(std::string_view name, std::string_view timeText, std::string_view dateText);
  void SetFileSize(std::string_view name, std::int64_t& size);
  std::int64_t CountFileLines(std::string_view name, const std::string& buffer);
  int CurrentDrive();
  std::string CurrentDir(std::string_view driveText);
  void ChangeDrive(std::string_view driveText);
  int PrinterReady(int printer);
  int SystemVersion();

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
  bool Search(std::string_view pattern, Want want, std::vector<Match>& found);
  // Creates or empties a file for CreateFile and CopyFile; -1 on failure.
  int CreateHostFile(std::string_view name);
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
