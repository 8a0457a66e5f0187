#pragma once
// The packet list: the program's home screen. It lists the packets of QWKDIR
// with the subdirectories, marks the packets whose REP packet waits in
// REPLYDIR, and runs its commands until a packet is opened, the program ends
// or restarts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"

namespace tw {

// The list as one rebuild reads it from the disk.
struct PacketListing {
  std::string pattern;             // QWKDIR + "*.q??" or "*.*"
  std::vector<std::string> items;  // packet items, then directory items
  // The packet items' host file names, in item order: the list shows these
  // without looking each packet up again.
  std::vector<std::string> hostNames;
  int packetCount = 0;
  int directoryCount = 0;  // subdirectories; the ".." item is not counted
};

inline constexpr std::string_view kParentItem = "..              <DIR> above";

// Minutes since 1 January 1980 of a listing line's date and 12-hour time.
std::int32_t TimeKey(std::string_view listingLine);

// True when QWKDIR names the root of its drive ("\", "C:\", "/"), which has
// no parent item.
bool IsRootDirectory(std::string_view qwkDir);

// Reads the packet items and directory items of qwkDir in the order the list
// shows them: by TimeKey text when sortMode is "DATE", else by name.
PacketListing BuildPacketListing(DosFiles& files, std::string_view qwkDir,
                                 std::string_view replyDir, std::string_view sortMode);

// The file name of a packet item: its text up to the first blank.
std::string PacketItemName(std::string_view item);

// The pattern as row 25 shows it: whole when it fits before the program's
// name, else its end after a "..." mark, so the last directories show.
std::string StatusLinePattern(std::string_view pattern);

// Draws the whole packet list screen (without the list) and starts the
// status-line clock.
void DrawPacketListScreen(App& app, std::string_view pattern);

// The top row of the list's frame for a number of items.
int PacketMenuTop(int itemCount);

// Rebuilds and runs the packet list until a packet is chosen
// (Next::OpenPacket, with state.packetFileName and state.packetItem set),
// the program ends or restarts.
Next ShowPacketList(App& app);

}  // namespace tw
