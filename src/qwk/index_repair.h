#pragma once
// Making every message of a packet reachable when the board left its index
// files out, named them differently, or listed fewer conferences in
// control.dat than the packet holds. Runs once per opening, before the
// conference list is built; a clean packet is left exactly as it came.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/dos_files.h"
#include "qwk/control_file.h"

namespace tw {

inline constexpr const char* kAddedConferencePrefix = "Conference ";

struct IndexRepair {
  std::vector<std::pair<std::string, std::string>> renamed;  // index files: old name, new name
  std::vector<int> built;  // conferences whose index was made (again) from messages.dat
  std::vector<int> added;  // conferences added to the conference table
  bool personalBuilt = false;
  std::int64_t messagesFound = 0;  // headers found in messages.dat
};

// In workDirectory:
// 1. An index file named by more or fewer than three digits ("0001.ndx") is
//    renamed to its conference's NNN.ndx, unless that name is taken.
// 2. messages.dat is walked header by header (ScanMessages). An index is
//    usable when each of its entries leads to a block that looks like a
//    header. Messages that no usable index reaches are grouped by their
//    header's conference number (the low byte alone when any header's high
//    byte is above 16, as the message display reads it); each group whose
//    conference has no index file with entries gets one, with every message
//    of that conference in file order, and every unusable index is made
//    again the same way (it may come out empty). A board's usable index is
//    never changed.
// 3. When the packet brought no index file at all, personal.ndx is built from
//    the messages whose To field is the user's name (control.dat line 7),
//    compared trimmed and without regard to case.
// 4. Every conference with a non-empty index file that control.dat does not
//    list is added to its table as "Conference N" (up to the table's limit).
// Raises 61 when an index file can not be written.
IndexRepair RepairPacketIndexes(DosFiles& files, std::string_view workDirectory, ControlData& control);

}  // namespace tw
