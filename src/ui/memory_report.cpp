#include "ui/memory_report.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

namespace {

constexpr int kWindow = 1;
constexpr int kTop = 11;
constexpr int kLeft = 25;
constexpr int kBottom = 15;
constexpr int kRight = 52;
constexpr int kTextColumn = 29;
// Blank cells between the longest line and the right edge when the window
// has to grow.
constexpr int kRightMargin = 3;

// A "Key:   12345 kB" value of a /proc file, in bytes; nullopt when absent.
std::optional<std::int64_t> ProcKilobytes(const char* file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() ||
        line[key.size()] != ':') {
      continue;
    }
    std::istringstream fields(line.substr(key.size() + 1));
    std::int64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
    return std::nullopt;
  }
  return std::nullopt;
}

std::int64_t StringSpace() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 info = mallinfo2();
  return static_cast<std::int64_t>(info.fordblks);
#else
  return 0;
#endif
}

// The mapping of /proc/self/maps that holds address, and the end of the
// nearest mapping below it.
struct StackMapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::uintptr_t endBelow = 0;
  bool found = false;
};

StackMapping FindMapping(std::uintptr_t address) {
  StackMapping result;
  std::ifstream in("/proc/self/maps");
  std::string line;
  std::uintptr_t lastEnd = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    if (!(fields >> std::hex >> start >> dash >> end) || dash != '-') continue;
    // The lines come sorted by address.
    if (address >= start && address < end) {
      result = StackMapping{start, end, lastEnd, true};
      break;
    }
    lastEnd = end;
  }
  return result;
}

std::int64_t StackSpace() {
  volatile char marker = 0;
  auto here = reinterpret_cast<std::uintptr_t>(&marker);
  StackMapping mapping = FindMapping(here);
  if (!mapping.found) return 0;
  auto used = static_cast<std::int64_t>(mapping.end - here);
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    auto cap = static_cast<std::int64_t>(
        std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<std::int64_t>::max()));
    return cap - used;
  }
  return static_cast<std::int64_t>(here - mapping.endBelow);
}

}  // namespace

std::int64_t HostMemoryLeft() {
  std::int64_t available = ProcKilobytes("/proc/meminfo", "MemAvailable").value_or(0);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    std::int64_t used = ProcKilobytes("/proc/self/status", "VmSize").value_or(0);
    auto cap = static_cast<std::int64_t>(
        std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<std::int64_t>::max()));
    available = std::min(available, cap - used);
  }
  return available;
}

MemoryFigures HostMemoryFigures() {
  return MemoryFigures{StringSpace(), HostMemoryLeft(), StackSpace()};
}

std::string SignedFigure(std::int64_t value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

void MemoryReport(Console& con, WindowManager& windows, int boxAttribute, int boxTextAttribute) {
  MemoryReport(con, windows, boxAttribute, boxTextAttribute, HostMemoryFigures());
}

void MemoryReport(Console& con, WindowManager& windows, int boxAttribute, int boxTextAttribute,
                  const MemoryFigures& figures) {
  const std::array<std::string, 3> lines = {"String Space =" + SignedFigure(figures.stringSpace),
                                            "Memory Left =" + SignedFigure(figures.memoryLeft),
                                            "Stack Space =" + SignedFigure(figures.stackSpace)};
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // The texts fit the window while they end before its right edge.
  int right = kRight;
  const int needed = kTextColumn + static_cast<int>(longest);
  if (needed > kRight) right = std::min(needed + kRightMargin, kScreenCols);

  windows.Window(con, kWindow, WindowManager::kOpen, kTop, kLeft, kBottom, right, boxAttribute);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string_view text = lines[k];
    text = text.substr(0, static_cast<std::size_t>(right - kTextColumn));
    con.PrintAt(text, kTop + 1 + static_cast<int>(k), kTextColumn, boxTextAttribute);
  }
  con.WaitKey();
  windows.Window(con, kWindow, WindowManager::kClose, kTop, kLeft, kBottom, right, boxAttribute);
}

}  // namespace tw
