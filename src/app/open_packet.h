#pragma once
// Opening the chosen packet: the hand-off from the packet list. The opening
// fills app.packet, runs the conference list over it and closes the packet
// when the user leaves.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "session/packet_context.h"

namespace tw {

// The screen that runs an open packet: the conference list.
using PacketScreen = std::function<PacketExit(PacketContext&)>;

// Opens packetFileName (a file of QWKDIR, as listed) whose listing line in
// the packet list is packetItem, runs the conference list, and closes the
// packet when the user leaves it. Returns Next::PacketList after leaving the
// conference list and Next::End after the reader's eXit command. Failures
// are raised to the error trap, which reads app.packet->opening.phase.
Next OpenPacket(App& app, std::string_view packetFileName, std::string_view packetItem);
// The same with the screen that runs the open packet given.
Next OpenPacket(App& app, std::string_view packetFileName, std::string_view packetItem,
                const PacketScreen& packetScreen);

// The opening's steps up to the conference list: afterwards app.packet holds
// the open packet and its files are in the work directory.
void PreparePacket(App& app, std::string_view packetFileName, std::string_view packetItem);

// The view of the App that the screens of an open packet get.
PacketContext MakePacketContext(App& app);

// The conference table sorted by number, each name staying with its number;
// the sort is stable, so equal numbers keep their file order. Missing names
// become empty and names beyond the last number are dropped.
void SortConferenceTable(ConferenceTable& table);

}  // namespace tw
