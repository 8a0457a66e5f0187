// The namespace side of the DOS file services: resolving DOS names to host
// paths, drives and current directories, searches and listings, and the
// directory and rename operations. The handle and whole-file operations live
// in dos_file_io.cpp.
#include "files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>

#include "files/dos_error.h"
#include "files/dos_files_internal.h"
#include "files/file_faults.h"
#include "files/dos_names.h"
#include "host/host_process.h"
#include "text/strings.h"

namespace tw {

namespace fs = std::filesystem;

namespace dosfiles {

bool IsReadOnlyAt(int dirFd, const char* name, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return false;  // directories are never read-only
  static const bool root = geteuid() == 0;
  if (root) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return faccessat(dirFd, name, W_OK, AT_EACCESS) != 0;
}

bool IsReadOnly(const fs::path& path, const struct stat& info) { return IsReadOnlyAt(AT_FDCWD, path.c_str(), info); }

int Attributes(const std::string& hostName, int dirFd, const char* readOnlyName, const struct stat& info) {
  int attribute = 0;
  if (S_ISDIR(info.st_mode)) {
    attribute |= kAttrDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attribute |= kAttrArchive;
    if (IsReadOnlyAt(dirFd, readOnlyName, info)) attribute |= kAttrReadOnly;
  } else {
    attribute |= kAttrSystem;  // devices, sockets, pipes
  }
  if (!hostName.empty() && hostName.front() == '.') attribute |= kAttrHidden;
  return attribute;
}

DateTime LocalStamp(const struct stat& info) {
  std::time_t t = info.st_mtime;
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return DateTime{};
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace dosfiles

namespace {

constexpr std::size_t kMaxName = 64;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> SplitPath(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (IsSeparator(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// A name taken apart: its drive and the components below the drive's root,
// with the current directory, "." and ".." already applied.
struct ParsedName {
  char drive = 'C';
  std::vector<std::string> dirs;
  std::string last;  // empty when the name ends in a separator, ".", ".." or the drive
};

// DOS ignores trailing dots: "SAVE." is "SAVE".
std::string WithoutTrailingDots(std::string part) {
  std::size_t end = part.find_last_not_of('.');
  if (end != std::string::npos) part.resize(end + 1);
  return part;
}

char DriveOf(std::string_view text, char currentDrive) {
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':') return AsciiUpper(text[0]);
  if (!text.empty() && text[0] == '/') return 'Z';
  return currentDrive;
}

ParsedName ParseName(std::string_view text, char currentDrive,
                     const std::array<std::string, 26>& currentDirs) {
  ParsedName parsed;
  parsed.drive = DriveOf(text, currentDrive);
  std::string_view rest = text;
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':') rest.remove_prefix(2);
  std::vector<std::string> parts;
  if (rest.empty() || !IsSeparator(rest.front())) {
    for (std::string& p : SplitPath(currentDirs[parsed.drive - 'A'])) {
      if (!p.empty()) parts.push_back(std::move(p));
    }
  }
  std::vector<std::string> raw = SplitPath(rest);
  bool lastIsName = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const std::string& p = raw[i];
    bool final = i + 1 == raw.size();
    lastIsName = false;
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(WithoutTrailingDots(p));
    lastIsName = final;
  }
  if (lastIsName) {
    parsed.last = std::move(parts.back());
    parts.pop_back();
  }
  parsed.dirs = std::move(parts);
  return parsed;
}

// The names of a directory without "." and "..", sorted; false with errno set
// when the directory cannot be read.
// The names in a directory, sorted; with types, the kind readdir gave each
// (DT_UNKNOWN when the file system does not say).
bool ReadDirectory(const fs::path& dir, std::vector<std::string>& names,
                   std::vector<unsigned char>* types = nullptr) {
  names.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::pair<std::string, unsigned char>> entries;
  errno = 0;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, e->d_type);
  }
  int err = errno;
  closedir(d);
  std::sort(entries.begin(), entries.end());
  names.reserve(entries.size());
  for (auto& entry : entries) names.push_back(std::move(entry.first));
  if (types) {
    types->clear();
    for (const auto& entry : entries) types->push_back(entry.second);
  }
  errno = err;
  return err == 0;
}

// The host name that a component stands for in a directory: the exact name,
// else the first name that differs only in case, else the host name whose
// short alias it is.
std::optional<std::string> LookupName(const fs::path& dir, const std::string& name) {
  struct stat info;
  if (lstat((dir / name).c_str(), &info) == 0) return name;
  // The name in capitals, as packets store theirs, sorts before every other
  // spelling of it: when it is there, it is the one a listing would find
  // first, and the directory need not be read.
  if (const std::string upper = AsciiUpperCopy(name); upper != name && lstat((dir / upper).c_str(), &info) == 0)
    return upper;
  if (name.find('~') == std::string::npos) {
    // No short alias to work out: one pass keeps the first name in sorted
    // order, without a copy and a sort of the whole directory, which a
    // name that is not there would cost in a work directory of thousands
    // of files.
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> first;
    errno = 0;
    while (dirent* e = readdir(d)) {
      const std::string_view n = e->d_name;
      if (n != "." && n != ".." && EqualsNoCase(n, name) && (!first || n < *first)) first = std::string(n);
    }
    const int err = errno;
    closedir(d);
    if (err != 0) return std::nullopt;
    return first;
  }
  std::vector<std::string> names;
  if (!ReadDirectory(dir, names)) return std::nullopt;
  for (const std::string& n : names) {
    if (EqualsNoCase(n, name)) return n;
  }
  if (name.find('~') != std::string::npos) {
    std::vector<std::string> shown = ShortNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (EqualsNoCase(shown[i], name)) return names[i];
    }
  }
  return std::nullopt;
}

bool IsDirectory(const fs::path& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "C:\QWK\" and "C:\QWK" name the same directory; a root stays a root.
std::string_view WithoutTrailingSeparators(std::string_view text) {
  while (text.size() > 1 && IsSeparator(text.back()) &&
         !(text.size() == 3 && text[1] == ':')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Padded(std::string name, std::size_t width) {
  if (name.size() < width) name.resize(width, ' ');
  return name;
}

bool Wanted(int want, int attribute) {
  switch (want) {
    case 0:  // files: not directories, hidden or system entries
      return (attribute & (kAttrDirectory | kAttrHidden | kAttrSystem)) == 0;
    case 1:  // directories with no other attribute
      return attribute == kAttrDirectory;
    default:
      return true;
  }
}

bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat x, y;
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

}  // namespace

// Construction, status and namespace ---------------------------------------

DosFiles::DosFiles(DriveMap map, Clock& clock) : map_(std::move(map)), clock_(clock) {
  for (std::string& dir : currentDirs_) dir = "\\";
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  std::optional<std::string> here = ec ? std::nullopt : map_.ToDos(cwd);
  if (here) {
    drive_ = (*here)[0];
    currentDirs_[drive_ - 'A'] = here->substr(2);
    return;
  }
  // The host directory lies on no drive: start at the root of C:, or of the
  // first drive there is, without moving the host's working directory.
  drive_ = 'Z';
  if (map_.Root('C')) {
    drive_ = 'C';
  } else {
    for (char d = 'A'; d <= 'Z'; ++d) {
      if (map_.Root(d)) {
        drive_ = d;
        break;
      }
    }
  }
}

DosFiles::~DosFiles() {
  for (auto& [number, handle] : handles_) close(handle.fd);
}

DosFiles::DosFiles(DosFiles&& other) noexcept
    : map_(std::move(other.map_)),
      clock_(other.clock_),
      error_(other.error_),
      drive_(other.drive_),
      currentDirs_(std::move(other.currentDirs_)),
      handles_(std::move(other.handles_)) {
  other.handles_.clear();
}

bool DosFiles::FailErrno(int err, bool pathMissing) {
  int number = DosErrorFromErrno(err, pathMissing);
  return Fail(number != 0 ? number : kUndefinedError);
}

bool DosFiles::Locate(std::string_view dosName, bool limitLength, Target& target) {
  if (dosName.empty() || (limitLength && dosName.size() > kMaxName)) return Fail(kBadFileName);
  ParsedName parsed = ParseName(dosName, drive_, currentDirs_);
  std::optional<fs::path> root = map_.Root(parsed.drive);
  if (!root || !IsDirectory(*root)) return Fail(kPathNotFound);
  target = Target{};
  target.drive = parsed.drive;
  target.dir = *root;
  for (const std::string& part : parsed.dirs) {
    if (HasWildcards(part)) return Fail(kPathNotFound);
    std::optional<std::string> host = LookupName(target.dir, part);
    if (!host) return Fail(kPathNotFound);
    fs::path next = target.dir / *host;
    if (!IsDirectory(next)) return Fail(kPathNotFound);
    target.dir = std::move(next);
    target.hostDirs.push_back(*host);
  }
  target.last = std::move(parsed.last);
  // A pattern is matched against the directory by the search itself.
  if (!target.last.empty() && !HasWildcards(target.last)) target.hostName = LookupName(target.dir, target.last);
  return true;
}

std::optional<fs::path> DosFiles::HostPath(std::string_view dosName) {
  error_ = 0;
  Target target;
  if (!Locate(dosName, true, target)) return std::nullopt;
  return target.Path();
}

std::optional<fs::path> DosFiles::HostPathOfLongName(std::string_view name) {
  error_ = 0;
  Target target;
  if (!Locate(name, false, target)) return std::nullopt;
  return target.Path();
}

std::string DosFiles::FullName(std::string_view dosName) const {
  ParsedName parsed = ParseName(dosName, drive_, currentDirs_);
  std::string full(1, parsed.drive);
  full += ':';
  for (const std::string& d : parsed.dirs) full += "\\" + d;
  full += "\\" + parsed.last;
  if (full.size() > 3 && parsed.last.empty()) full.pop_back();
  return full;
}

std::optional<std::string> DosFiles::DosPath(const fs::path& hostPath) const {
  return map_.ToDos(hostPath);
}

bool DosFiles::SyncHostDirectory() {
  Target target;
  std::string here = std::string(1, drive_) + ":" + currentDirs_[drive_ - 'A'] + "\\";
  if (!Locate(here, false, target)) return false;
  if (chdir(target.Path().c_str()) != 0) return FailErrno(errno, true);
  return true;
}

// Searches and listings ------------------------------------------------------

bool DosFiles::Search(std::string_view pattern, Want want, std::vector<Match>& found, bool namesOnly,
                      std::vector<Match>* directories) {
  found.clear();
  if (directories) directories->clear();
  Target target;
  if (!Locate(pattern, true, target)) return false;
  if (target.last.empty()) return true;
  std::vector<std::string> names, shown;
  std::vector<unsigned char> types;
  bool wild = HasWildcards(target.last);
  if (!wild) {
    if (!target.hostName) return true;
    names = {*target.hostName};
    shown = names;
    if (!IsShortName(*target.hostName)) {
      // The alias depends on the whole directory.
      std::vector<std::string> all;
      if (ReadDirectory(target.dir, all)) {
        std::vector<std::string> allShown = ShortNames(all);
        auto at = std::find(all.begin(), all.end(), *target.hostName);
        if (at != all.end()) shown[0] = allShown[at - all.begin()];
      }
      if (shown[0] == names[0]) shown = ShortNames(names);
    }
  } else {
    if (!ReadDirectory(target.dir, names, namesOnly || directories ? &types : nullptr))
      return FailErrno(errno, true);
    shown = ShortNames(names);
  }
  if (!wild) directories = nullptr;
  // Entries are looked at relative to their directory: no path walk each.
  const int dirFd = open(target.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const unsigned char type = i < types.size() ? types[i] : static_cast<unsigned char>(DT_UNKNOWN);
    if (directories && type != DT_REG && MatchesDosPattern(shown[i], "*.*")) {
      // As MatchingNames finds them: a directory is known from the listing,
      // a link or an entry of a file system that does not say is looked at.
      Match d;
      d.hostName = names[i];
      d.shownName = shown[i];
      if (type == DT_DIR) {
        d.attribute = kAttrDirectory | (d.hostName.front() == '.' ? kAttrHidden : 0);
        if (Wanted(static_cast<int>(Want::kDirs), d.attribute)) directories->push_back(d);
      } else {
        const std::string whole = dirFd >= 0 ? std::string() : (target.dir / names[i]).string();
        const char* at = dirFd >= 0 ? names[i].c_str() : whole.c_str();
        if (fstatat(dirFd >= 0 ? dirFd : AT_FDCWD, at, &d.info, 0) == 0) {
          d.attribute = dosfiles::Attributes(d.hostName, dirFd >= 0 ? dirFd : AT_FDCWD, at, d.info);
          if (Wanted(static_cast<int>(Want::kDirs), d.attribute)) directories->push_back(d);
        }
      }
    }
    if (wild && !MatchesDosPattern(shown[i], target.last)) continue;
    Match m;
    m.hostName = names[i];
    m.shownName = shown[i];
    // For names alone, a plain file or directory is known from the listing;
    // links and file systems that do not say are looked at.
    if (namesOnly && (type == DT_REG || type == DT_DIR)) {
      m.attribute = type == DT_DIR ? kAttrDirectory : kAttrArchive;
      if (m.hostName.front() == '.') m.attribute |= kAttrHidden;
      if (Wanted(static_cast<int>(want), m.attribute)) found.push_back(std::move(m));
      continue;
    }
    // The whole path only when the directory could not be opened.
    const std::string whole = dirFd >= 0 ? std::string() : (target.dir / names[i]).string();
    const char* at = dirFd >= 0 ? names[i].c_str() : whole.c_str();
    if (fstatat(dirFd >= 0 ? dirFd : AT_FDCWD, at, &m.info, 0) != 0) continue;  // vanished, or a broken link
    m.attribute = dosfiles::Attributes(m.hostName, dirFd >= 0 ? dirFd : AT_FDCWD, at, m.info);
    if (!Wanted(static_cast<int>(want), m.attribute)) continue;
    found.push_back(std::move(m));
  }
  if (dirFd >= 0) close(dirFd);
  return true;
}

bool DosFiles::FileExists(std::string_view pattern) {
  error_ = 0;
  std::vector<Match> found;
  return Search(pattern, Want::kFiles, found) && !found.empty();
}

int DosFiles::CountFiles(std::string_view pattern) {
  error_ = 0;
  std::vector<Match> found;
  Search(pattern, Want::kFiles, found);
  return static_cast<int>(found.size());
}

int DosFiles::CountDirs(std::string_view pattern) {
  error_ = 0;
  std::vector<Match> found;
  Search(pattern, Want::kDirs, found);
  return static_cast<int>(found.size());
}

void DosFiles::ListFiles(std::vector<std::string>& list) {
  error_ = 0;
  if (list.empty()) {
    Fail(kBadFileName);
    return;
  }
  const std::vector<std::string> lines = FileListing(list[0]);
  if (error_ != 0) return;
  if (lines.empty()) {
    Fail(kFileNotFound);
    return;
  }
  for (std::size_t k = 1; k <= lines.size() && k < list.size(); ++k) {
    if (list[k].size() < 37) {
      Fail(kBufferTooSmall);
      return;
    }
    list[k].replace(0, 37, lines[k - 1]);
  }
}

void DosFiles::ListShortNames(std::vector<std::string>& list, Want want) {
  error_ = 0;
  if (list.empty()) {
    Fail(kBadFileName);
    return;
  }
  const std::vector<std::string> names = MatchingNames(list[0], want == Want::kDirs);
  if (error_ != 0) return;
  if (names.empty()) {
    Fail(kFileNotFound);
    return;
  }
  for (std::size_t k = 1; k <= names.size() && k < list.size(); ++k) list[k] = names[k - 1];
}

std::vector<std::string> DosFiles::FileListing(std::string_view pattern, std::vector<std::string>* hostNames) {
  error_ = 0;
  std::vector<Match> found;
  std::vector<std::string> lines;
  if (hostNames) hostNames->clear();
  if (!Search(pattern, Want::kFiles, found)) return lines;
  lines.reserve(found.size());
  if (hostNames) hostNames->reserve(found.size());
  for (Match& m : found) {
    std::string line = ListingLine(m.shownName, m.info.st_size, dosfiles::LocalStamp(m.info));
    line.resize(37, ' ');
    lines.push_back(std::move(line));
    if (hostNames) hostNames->push_back(std::move(m.hostName));
  }
  return lines;
}

std::vector<std::string> DosFiles::FileListingAndDirectories(std::string_view pattern,
                                                              std::vector<std::string>& hostNames,
                                                              std::vector<std::string>& directories) {
  error_ = 0;
  std::vector<Match> found, dirs;
  std::vector<std::string> lines;
  hostNames.clear();
  directories.clear();
  if (!Search(pattern, Want::kFiles, found, false, &dirs)) return lines;
  lines.reserve(found.size());
  hostNames.reserve(found.size());
  for (Match& m : found) {
    std::string line = ListingLine(m.shownName, m.info.st_size, dosfiles::LocalStamp(m.info));
    line.resize(37, ' ');
    lines.push_back(std::move(line));
    hostNames.push_back(std::move(m.hostName));
  }
  directories.reserve(dirs.size());
  for (const Match& d : dirs) directories.push_back(Padded(d.shownName, 12));
  return lines;
}

std::vector<std::string> DosFiles::MatchingNames(std::string_view pattern, bool directories) {
  error_ = 0;
  std::vector<Match> found;
  std::vector<std::string> names;
  if (!Search(pattern, directories ? Want::kDirs : Want::kFiles, found, true)) return names;
  names.reserve(found.size());
  for (const Match& m : found) names.push_back(Padded(m.shownName, 12));
  return names;
}

void DosFiles::ListNames(std::vector<std::string>& list) { ListShortNames(list, Want::kFiles); }

void DosFiles::FileInfo(std::string_view name, FileInfoRecord& info) {
  error_ = 0;
  info = FileInfoRecord{};
  std::vector<Match> found;
  if (!Search(name, Want::kAny, found)) return;
  if (found.empty()) {
    Fail(kFileNotFound);
    return;
  }
  const Match& m = found.front();
  DateTime stamp = dosfiles::LocalStamp(m.info);
  info.year = stamp.year;
  info.month = stamp.month;
  info.day = stamp.day;
  info.hour = stamp.hour;
  info.minute = stamp.minute;
  info.second = stamp.second & ~1;
  std::int64_t size = S_ISDIR(m.info.st_mode) ? 0 : m.info.st_size;
  size = std::clamp<std::int64_t>(size, 0, 0xFFFFFFFF);
  info.sizeLow = static_cast<int>(size & 0xFFFF);
  info.sizeHigh = static_cast<int>((size >> 16) & 0xFFFF);
  info.attribute = m.attribute;
}

// Files and directories -------------------------------------------------------

void DosFiles::DeleteFile(std::string_view name) {
  error_ = 0;
  Target target;
  if (!Locate(name, true, target)) return;
  if (!target.hostName) {
    Fail(kFileNotFound);
    return;
  }
  fs::path path = target.Path();
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) || dosfiles::IsReadOnly(path, info)) {
      Fail(kAccessDenied);
      return;
    }
  }
  if (FaultableUnlink(path.c_str()) != 0) FailErrno(errno);
}

void DosFiles::MakeDir(std::string_view path) {
  error_ = 0;
  Target target;
  if (!Locate(WithoutTrailingSeparators(path), true, target)) return;
  if (target.last.empty() || target.hostName) {
    Fail(kFileAlreadyExists);
    return;
  }
  if (mkdir(target.Path().c_str(), 0777) != 0) FailErrno(errno, true);
}

void DosFiles::RemoveDir(std::string_view path) {
  error_ = 0;
  Target target;
  if (!Locate(WithoutTrailingSeparators(path), true, target)) return;
  if (target.last.empty()) {
    Fail(kAccessDenied);  // a root or the current directory itself
    return;
  }
  fs::path host = target.Path();
  if (!target.hostName || !IsDirectory(host)) {
    Fail(kPathNotFound);
    return;
  }
  Target current;
  std::string here = std::string(1, target.drive) + ":" + currentDirs_[target.drive - 'A'] + "\\";
  if (Locate(here, false, current) && SameFile(current.Path(), host)) {
    error_ = 0;
    Fail(kAccessDenied);
    return;
  }
  error_ = 0;
  if (rmdir(host.c_str()) != 0) {
    int err = errno;
    FailErrno(err == EEXIST || err == ENOTEMPTY ? EACCES : err, true);
  }
}

void DosFiles::ChangeDir(std::string_view path) {
  error_ = 0;
  Target target;
  // No length limit here: it takes back what CurrentDir gave, and the host's
  // directories can lie deeper than 64 characters.
  if (!Locate(WithoutTrailingSeparators(path), false, target)) return;
  std::vector<std::string> dirs = target.hostDirs;
  if (!target.last.empty()) {
    if (!target.hostName || !IsDirectory(target.Path())) {
      Fail(kPathNotFound);
      return;
    }
    dirs.push_back(*target.hostName);
  }
  std::string dos = "\\";
  for (std::size_t i = 0; i < dirs.size(); ++i) dos += (i ? "\\" : "") + dirs[i];
  std::string& current = currentDirs_[target.drive - 'A'];
  std::string before = current;
  current = dos;
  if (target.drive == drive_ && !SyncHostDirectory()) current = before;
}

void DosFiles::RenameFile(std::string_view oldName, std::string_view newName) {
  error_ = 0;
  if (oldName.empty() || oldName.size() > kMaxName || newName.empty() ||
      newName.size() > kMaxName) {
    Fail(kBadFileName);
    return;
  }
  if (DriveOf(oldName, drive_) != DriveOf(newName, drive_)) {
    Fail(kRenameAcrossDisks);
    return;
  }
  Target from, to;
  if (!Locate(oldName, true, from) || !Locate(newName, true, to)) return;
  if (!from.hostName) {
    Fail(kFileNotFound);
    return;
  }
  if (to.last.empty()) {
    Fail(kBadFileName);
    return;
  }
  fs::path source = from.Path();
  fs::path destination = to.dir / to.last;
  if (to.hostName) {
    if (!SameFile(source, to.Path())) {
      Fail(kFileAlreadyExists);
      return;
    }
    if (*to.hostName == to.last && to.dir == from.dir) return;  // nothing changes
  }
  if (FaultableRename(source.c_str(), destination.c_str()) != 0) {
    int err = errno;
    struct stat info;
    bool exists = lstat(destination.c_str(), &info) == 0;
    if (err == EEXIST || err == ENOTEMPTY || ((err == EACCES || err == EPERM) && exists)) {
      Fail(kFileAlreadyExists);
    } else if (err == EACCES || err == EPERM) {
      Fail(kAccessDenied);
    } else {
      FailErrno(err);
    }
  }
}

// Drives ---------------------------------------------------------------------

int DosFiles::CurrentDrive() {
  error_ = 0;
  return drive_;
}

std::string DosFiles::CurrentDir(std::string_view driveText) {
  error_ = 0;
  char drive = driveText.empty() ? drive_ : driveText.front();
  if (!IsLetter(drive) || !map_.Root(drive)) {
    Fail(kInvalidDrive);
    return {};
  }
  return currentDirs_[AsciiUpper(drive) - 'A'];
}

void DosFiles::ChangeDrive(std::string_view driveText) {
  error_ = 0;
  if (driveText.empty()) {
    Fail(kInvalidParameter);
    return;
  }
  char drive = driveText.front();
  if (!IsLetter(drive) || !map_.Root(drive)) {
    Fail(kInvalidDrive);
    return;
  }
  char before = drive_;
  drive_ = AsciiUpper(drive);
  if (SyncHostDirectory()) return;
  // Its current directory went away: fall back to its root.
  error_ = 0;
  currentDirs_[drive_ - 'A'] = "\\";
  if (SyncHostDirectory()) return;
  drive_ = before;
  error_ = 0;
  Fail(kInvalidDrive);
}

// Every printer number from 1 up stands for the host's printer command.
bool DosFiles::PrinterReady(int printer) {
  if (printer < 1) return false;
  return PrinterProgramReady();
}

}  // namespace tw
