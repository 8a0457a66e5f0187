#include "ui/fast_file.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <system_error>

#include "files/dos_error.h"
#include "host/host_memory.h"
#include "text/strings.h"
#include "files/temp_files.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

constexpr char kEndOfFileMark = 26;
// The name of the file a save writes before it replaces the list file.

// The given free memory, else the host's available memory; when that cannot
// be read, no bound (allocation failures still give 7).
std::int64_t FreeMemory(const FastFileLimits& limits) {
  if (limits.freeMemory > 0) return limits.freeMemory;
  return HostAvailableMemory().value_or(std::numeric_limits<std::int64_t>::max() / 4);
}

// The block's data: up to its last non-zero byte, without a final end-of-file mark.
std::string_view DataOf(std::string_view block) {
  auto last = block.find_last_not_of('\0');
  if (last == std::string_view::npos) return {};
  std::string_view data = block.substr(0, last + 1);
  if (data.back() == kEndOfFileMark) data.remove_suffix(1);
  return data;
}

// The directory part of a DOS name (drive and path up to the last separator).
std::string_view DirectoryOf(std::string_view name) {
  auto cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string_view{} : name.substr(0, cut + 1);
}

}  // namespace

int FastFileLineCount(std::string_view block) {
  if (block.empty()) return 0;
  std::string_view data = DataOf(block);
  auto count = std::count(data.begin(), data.end(), '\r') + 1;
  if (data.size() >= 2 && data.substr(data.size() - 2) == "\r\n") --count;
  return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

int FastFileLoad(DosFiles& dos, FastFile& ff, std::string_view name) {
  int handle = -1;
  dos.OpenFile(name, handle);
  if (dos.DosErrorFlag()) return ff.lastLineCount;

  int error = 0;
  std::int64_t size = dos.FileSize(handle);
  if (size < 0) {
    error = dos.DosErrorFlag() ? dos.DosErrorNumber() : kInputPastEnd;
  } else if (size > ff.limits.stringSpace - kFastFileReserve) {
    error = kOutOfStringSpace;
  } else if (size < 1) {
    error = kInputPastEnd;
  } else if (2 * ((size + 1) / 2) > FreeMemory(ff.limits) - kFastFileReserve) {
    error = kOutOfMemory;
  } else {
    std::string buffer;
    try {
      buffer.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      error = kOutOfMemory;
    }
    if (error == 0) {
      dos.ReadBlock(handle, buffer.data(), size);
      error = dos.DosErrorNumber();
    }
    if (error == 0) {
      ff.lastLineCount = FastFileLineCount(buffer);
      ff.loadBuffer = std::move(buffer);
    }
  }

  dos.CloseFile(handle);
  if (!dos.DosErrorFlag()) dos.SetDosError(error);
  return ff.lastLineCount;
}

void StrRest(DosFiles& dos, std::span<std::string> lines, std::string_view block) {
  dos.SetDosError(0);
  const int count = FastFileLineCount(block);
  if (lines.size() < static_cast<std::size_t>(count)) {
    dos.SetDosError(kInsufficientElements);
    return;
  }
  std::string_view data = DataOf(block);
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    if (start >= data.size()) {
      lines[static_cast<std::size_t>(i)].clear();  // the empty line after a final carriage return
      continue;
    }
    auto cr = data.find('\r', start);
    std::size_t end = cr == std::string_view::npos ? data.size() : cr;
    lines[static_cast<std::size_t>(i)].assign(data.substr(start, end - start));
    start = end + 1;
    // Only a line feed belongs to the line end; any other byte starts the next line.
    if (start < data.size() && data[start] == '\n') ++start;
  }
}

void FastFileGet(DosFiles& dos, FastFile& ff, std::span<std::string> lines) {
  StrRest(dos, lines, ff.loadBuffer);
  std::string().swap(ff.loadBuffer);
}

void FastFileSave(DosFiles& dos, std::string_view name, std::span<const std::string> lines,
                  const FastFileLimits& limits) {
  dos.SetDosError(0);
  auto used = lines.first(static_cast<std::size_t>(LastUsed(lines)));
  std::int64_t total = 0;
  for (const std::string& line : used) total += static_cast<std::int64_t>(line.size()) + 2;
  if (total == 0) {
    dos.CreateFile(name);  // nothing to write: the file becomes empty
    return;
  }
  if (2 * ((total + 1) / 2) > FreeMemory(limits) - kFastFileReserve) {
    dos.SetDosError(kOutOfMemory);
    return;
  }
  std::string block;
  try {
    block.reserve(static_cast<std::size_t>(total));
  } catch (const std::bad_alloc&) {
    dos.SetDosError(kOutOfMemory);
    return;
  }
  for (const std::string& line : used) {
    block += line;
    block += "\r\n";
  }

  std::optional<fs::path> target = dos.HostPath(name);
  if (!target) {
    if (!dos.DosErrorFlag()) dos.SetDosError(kBadFileName);
    return;
  }
  // A read-only file or a directory of that name refuses the save exactly as
  // creating the file over it does.
  FileInfoRecord info;
  dos.FileInfo(name, info);
  bool exists = info.year != 0;
  if (exists && (info.attribute & (kAttrReadOnly | kAttrDirectory)) != 0) {
    dos.CreateFile(name);
    if (dos.DosErrorFlag()) return;
  }

  // Hidden, so that a save cut short leaves nothing any list shows.
  const std::string tempName = std::string(DirectoryOf(name)) + TempFileName();
  dos.CreateFile(tempName);
  if (dos.DosErrorFlag()) return;
  int handle = -1;
  dos.OpenFile(tempName, handle);
  int error = dos.DosErrorNumber();
  if (error == 0) {
    dos.WriteBlock(handle, block.data(), total);
    error = dos.DosErrorNumber();
    dos.CloseFile(handle);
    if (dos.DosErrorFlag()) error = dos.DosErrorNumber();
  }
  std::optional<fs::path> temp;
  if (error == 0) {
    temp = dos.HostPath(tempName);
    if (!temp) error = dos.DosErrorFlag() ? dos.DosErrorNumber() : kBadFileName;
  }
  if (error == 0) {
    std::error_code ec;
    fs::path destination = *target;
    if (fs::is_symlink(destination, ec)) {
      fs::path real = fs::canonical(destination, ec);
      if (!ec) destination = real;
    }
    if (exists) {
      // The list keeps the permissions it had.
      auto perms = fs::status(destination, ec).permissions();
      if (!ec) fs::permissions(*temp, perms, ec);
    }
    ec.clear();
    fs::rename(*temp, destination, ec);
    if (ec) error = DosErrorFromErrno(ec.value());
  }
  if (error != 0) {
    dos.DeleteFile(tempName);
    dos.SetDosError(error);
    return;
  }
  dos.SetDosError(0);
}

}  // namespace tw
