#pragma once
// Whole text files moved between disk and string arrays in one transfer: the
// program's list files are loaded with FastFileLoad and FastFileGet and
// written back with FastFileSave. Lines end with carriage return and line
// feed. Failures are reported through DosError.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/dos_files.h"

namespace tw {

// Memory the size tests keep in reserve.
inline constexpr std::int64_t kFastFileReserve = 1280;
// The most text one list may hold: files above it give 14 ("Out of string
// space"). Generous on purpose; it only stops files no list ever needs.
inline constexpr std::int64_t kStringSpace = std::int64_t{1} << 30;

struct FastFileLimits {
  std::int64_t stringSpace = kStringSpace;
  // Free memory for the block; 0 measures the host's available memory. A
  // block that does not fit gives 7 ("Out of memory").
  std::int64_t freeMemory = 0;
};

// What FastFileLoad keeps for FastFileGet.
struct FastFile {
  std::string loadBuffer;  // the file's bytes; empty when nothing is loaded
  int lastLineCount = 0;   // returned again when a later load fails before counting
  FastFileLimits limits;
};

// Reads the whole file into ff.loadBuffer and returns its line count. On any
// failure DosError is set (53/76 and the like from opening, 14, 62 or 7 from
// the size tests, 62 from a short read) and the previous buffer and line
// count stay as they were.
int FastFileLoad(DosFiles& dos, FastFile& ff, std::string_view name);

// Puts the loaded lines into lines[0], lines[1] ... (StrRest), then frees the
// buffer.
void FastFileGet(DosFiles& dos, FastFile& ff, std::span<std::string> lines);

// Puts the block's lines into lines[0], lines[1] ...; DosError 100 and the
// array unchanged when it has fewer elements than the block has lines.
void StrRest(DosFiles& dos, std::span<std::string> lines, std::string_view block);

// The line count of a block by the loader's rules: the data ends at the last
// byte that is not zero, before a final end-of-file mark (26); carriage returns
// plus one, no extra empty line after a final carriage return and line feed;
// an empty block has none.
int FastFileLineCount(std::string_view block);

// Writes lines up to the last non-empty one, each followed by carriage return
// and line feed, as the file's whole new contents. The text goes to a
// temporary file beside it that then replaces the file, so a failed save
// leaves the old file as it was.
void FastFileSave(DosFiles& dos, std::string_view name, std::span<const std::string> lines,
                  const FastFileLimits& limits = {});

}  // namespace tw
