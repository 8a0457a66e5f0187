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

  // Status.
  int DosError() const { return error_; }
  int DosErrorFlag() const { return error_ != 0 ? -1 : 0; }
  int DosErrorNumber() const { return error_; }
  void SetDosError(int number) { error_ = number; }

  const DriveMap& drives() const { return map_; }

  // Namespace. HostPath resolves a DOS name (drive, "\" or "/" separators,
  // relative to the current directory, ".." honoured but never above the
  // drive's root, a leading "/" meaning Z:) to the host path: existing
  // components are matched case-insensitively (exact case first), a 8.3
  // alias resolves to its host file, and a last component that does not exist
  // is kept as written. Sets DosError (64, 76, 77) and returns nullopt when the
  // name cannot be resolved.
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
  DriveMap map_;
  Clock& clock_;
  int error_ = 0;
  char drive_ = 'Z';
  std::array<std::string, 26> currentDirs_{};  // "\" + path, per drive
};

}  // namespace tw
