#pragma once
// The commands of the packet list: Delete, Rename, Sort, Terminal, Shell,
// Configure and the end of the program.
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/packet_list.h"

namespace tw {

// What the packet list does after a command.
enum class ListAction {
  Continue,  // back to the menu as it is
  Rebuild,   // read the list again and show it
  Restart,   // the program starts again (Next::Restart)
  End,       // the program has ended
};

// The name Rename offers for packet name with the k-th number: the
// extension becomes "QW" + digit or "Q" + two digits, counted on from the
// number the old extension ends in (NAME.QWK -> NAME.QW1, NAME.QW9 ->
// NAME.Q10). Only the extension changes.
std::string RenamedPacketName(std::string_view name, int k);

ListAction DeletePacket(App& app, const PacketListing& listing);
ListAction RenamePacket(App& app, const PacketListing& listing);
ListAction SortPackets(App& app);
// "terminal.bat" (or "terminal.sh" / "terminal") in the current directory.
bool TerminalProgramExists();
ListAction RunTerminal(App& app);
ListAction RunShell(App& app);
ListAction Configure(App& app);
// Esc: the clock off, the screen cleared in white on black.
ListAction EndProgram(App& app);

}  // namespace tw
