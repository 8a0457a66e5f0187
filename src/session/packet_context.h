#pragma once
// What the screens of an open packet work with: the console and file
// services, the pop-up state, the settings, the twit list, the packet and
// what the program remembers for the whole run. The program builds one when
// a packet is opened and hands it down.
#include <functional>
#include <string>

#include "config/settings.h"
#include "terminal/console.h"
#include "files/dos_files.h"
#include "files/run_command.h"
#include "session/packet_session.h"
#include "session/run_memory.h"
#include "qwk/twit_list.h"
#include "ui/msg_box.h"
#include "ui/popup_colours.h"
#include "ui/window_manager.h"

namespace tw {

struct PacketContext {
  Console& con;
  DosFiles& files;
  CommandScreen& commands;
  WindowManager& windows;
  MsgBoxState& msgBox;
  Settings& settings;
  PopupColours& popupColours;
  const TwitList& twitList;
  PacketSession& packet;
  RunMemory& memory;
  // The settings file the program was started with, for the Configure command.
  std::string settingsFile = "tarnwick.cfg";
  // Called when the user leaves a conference: the read state is kept where
  // the next opening finds it, should the run end without closing the
  // packet. Empty: nothing is kept.
  std::function<void()> readStateChanged = {};
};

// How the user left the open packet.
enum class PacketExit {
  ToPacketList,  // leaving the conference list: ClosePacket, then the packet list
  EndProgram,    // the reader's eXit command: CloseAndExit
};

}  // namespace tw
