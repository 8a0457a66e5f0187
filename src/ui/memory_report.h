#pragma once
// The free memory report: three figures of this process in a small window,
// shown until a key is pressed.
#include <cstdint>
#include <string>

#include "console/console.h"
#include "ui/window_manager.h"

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
// memoryLeft alone: cheap enough for a status line drawn on every message.
std::int64_t HostMemoryLeft();

// A figure as the report writes it: a blank (or a minus sign) and the
// decimal digits.
std::string SignedFigure(std::int64_t value);

// Shows the host's figures in window 1 (rows 11-15, columns 25-52) in the box
// colour with the texts in the box text colour, waits for a key and closes
// the window again.
void MemoryReport(Console& con, WindowManager& windows, int boxAttribute, int boxTextAttribute);
// The same with given figures. A figure too long for the window widens it to
// the right, so that no digit is lost or left behind on the screen.
void MemoryReport(Console& con, WindowManager& windows, int boxAttribute, int boxTextAttribute,
                  const MemoryFigures& figures);

}  // namespace tw
