// The host's memory figures, read from /proc, getrlimit and the allocator.
#include "host/host_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw {

namespace {

// A "Key:   12345 kB" value of a /proc file, in bytes; nullopt when absent.
std::optional<std::int64_t> ProcKilobytes(const char* file, std::string_view key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // Matches only a line whose key is followed at once by a colon, so a key that is merely the
    // start of a longer one is skipped.
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() ||
        line[key.size()] != ':') {
      continue;
    }
    std::istringstream fields(line.substr(key.size() + 1));
    std::int64_t kilobytes = 0;
    // The first matching line decides: "MemAvailable:  2048 kB" gives 2097152 bytes, and a value
    // that is not a number gives nullopt.
    if (fields >> kilobytes) return kilobytes * 1024;
    return std::nullopt;
  }
  return std::nullopt;
}

std::int64_t StringSpace() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 info = mallinfo2();
  // fordblks is the free space inside the allocator's arenas; glibc before 2.33 or another C
  // library reports 0.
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
    // Each line begins with "start-end" in hex; a line that does not read that way is skipped.
    if (!(fields >> std::hex >> start >> dash >> end) || dash != '-') continue;
    // The lines come sorted by address.
    if (address >= start && address < end) {
      result = StackMapping{start, end, lastEnd, true};
      break;
    }
    // Kept so that the mapping found records where the mapping just below it ends.
    lastEnd = end;
  }
  return result;
}

std::int64_t StackSpace() {
  volatile char marker = 0;
  auto here = reinterpret_cast<std::uintptr_t>(&marker);
  StackMapping mapping = FindMapping(here);
  if (!mapping.found) return 0;
  // The stack grows down, so the part in use runs from this local variable up to the mapping's
  // end.
  auto used = static_cast<std::int64_t>(mapping.end - here);
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    auto cap = static_cast<std::int64_t>(
        std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<std::int64_t>::max()));
    // With an 8 MiB limit and 102400 bytes in use this gives 8388608 - 102400 = 8286208.
    return cap - used;
  }
  return static_cast<std::int64_t>(here - mapping.endBelow);
}

}  // namespace

std::optional<std::int64_t> HostAvailableMemory() { return ProcKilobytes("/proc/meminfo", "MemAvailable"); }

std::int64_t HostMemoryLeft() {
  std::int64_t available = HostAvailableMemory().value_or(0);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    std::int64_t used = ProcKilobytes("/proc/self/status", "VmSize").value_or(0);
    auto cap = static_cast<std::int64_t>(
        std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<std::int64_t>::max()));
    // With 4 GiB available, a 2 GiB limit and a 1.5 GiB VmSize the result is 512 MiB.
    available = std::min(available, cap - used);
  }
  return available;
}

MemoryFigures HostMemoryFigures() {
  return MemoryFigures{StringSpace(), HostMemoryLeft(), StackSpace()};
}

}  // namespace tw
