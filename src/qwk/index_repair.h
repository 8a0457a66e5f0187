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

#include "files/dos_files.h"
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
// 1. An index file named by more digits than its conference's name
//    ("0001.ndx", "01000.ndx") or fewer is renamed to IndexFileName of its
//    number, unless that name is taken.
// 2. messages.dat is walked header by header (ScanMessages). An index is
//    usable when each of its entries leads to a block that looks like a
//    header. Messages that no usable index reaches are grouped by their
//    header's conference number, read as the message display reads it
//    (ConferenceNumbering over the conferences control.dat lists and the
//    index files name); each group whose conference has no index file with
//    entries gets one, with every message of that conference in file order,
//    and every unusable index is made again the same way (it may come out
//    empty). A conference above 999 that control.dat lists and that came
//    without an index of its own is built so too, even when an index under a
//    cut three-digit name reaches its messages. A board's usable index is
//    never changed.
// 3. When the packet brought no personal.ndx, it is built from the messages
//    whose To field is the user's name (control.dat line 7), compared trimmed
//    and without regard to case; none is written when there are none.
// 4. Every conference with a non-empty index file that control.dat does not
//    list is added to its table as "Conference N", unless every message of
//    that index belongs to other conferences with indexes of their own.
// Raises 61 when an index file can not be written.
IndexRepair RepairPacketIndexes(DosFiles& files, std::string_view workDirectory, ControlData& control);

}  // namespace tw
