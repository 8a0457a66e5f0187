#pragma once
// The free memory report: three figures of this process in a small window,
// shown until a key is pressed. The figures come from the host memory service.
#include <cstdint>
#include <string>

#include "terminal/console.h"
#include "host/host_memory.h"
#include "ui/window_manager.h"

namespace tw {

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
