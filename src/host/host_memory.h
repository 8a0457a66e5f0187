#pragma once
// The host's memory figures: what the system can still give this process,
// the free space its heap already holds, and the room left for its stack.
// Each figure is read when asked for, from /proc, getrlimit and mallinfo2.
#include <cstdint>
#include <optional>

namespace tw {

// In bytes; see HostMemoryFigures for what each one measures.
struct MemoryFigures {
  std::int64_t stringSpace = 0;
  std::int64_t memoryLeft = 0;
  std::int64_t stackSpace = 0;
};

// The figures of the running process:
// - stringSpace: free bytes the heap allocator already holds, the memory
//   that new strings get without asking the system for more;
// - memoryLeft: what the system can still give the process, the kernel's
//   MemAvailable, lowered to the headroom under RLIMIT_AS when one is set;
// - stackSpace: how much deeper the stack of the calling thread may grow,
//   RLIMIT_STACK less the part in use, or the gap to the next mapping below
//   the stack when the limit is unlimited.
// A figure that cannot be read is 0.
MemoryFigures HostMemoryFigures();
// memoryLeft alone: cheap enough for a status line drawn on every message
// (one read of /proc/meminfo, and of /proc/self/status only under RLIMIT_AS).
std::int64_t HostMemoryLeft();
// The kernel's MemAvailable alone; nullopt when it cannot be read.
std::optional<std::int64_t> HostAvailableMemory();

}  // namespace tw
