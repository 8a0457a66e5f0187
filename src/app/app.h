#pragma once
// The program instance: the platform services it runs on, the program-wide
// state that start-up sets up afresh on every (re)start, and the one loop
// that moves between start-up, the packet list, an open packet and the end.
#include <optional>
#include <string>
#include <string_view>

#include "config/program_name.h"
#include "config/settings.h"
#include "terminal/console.h"
#include "files/dos_files.h"
#include "host/background_tasks.h"
#include "host/file_lock.h"
#include "files/run_command.h"
#include "qwk/twit_list.h"
#include "session/packet_session.h"
#include "session/run_memory.h"
#include "ui/msg_box.h"
#include "ui/popup_colours.h"
#include "ui/window_manager.h"

namespace tw {

// What the program does next; every screen returns one of these.
enum class Next { Restart, PacketList, OpenPacket, End };

// Program-wide values. A restart (Next::Restart) replaces the whole record with a fresh
// one, so nothing of an earlier run survives a restart.
struct ProgramState {
  Settings settings;
  PopupColours popupColours;
  TwitList twitList;
  // Packet list: 1-based highlighted item (0 before the first showing),
  // the item that was highlighted when a subdirectory was entered, the
  // sort order ("DATE" or anything else for name order).
  int listSelection = 0;
  int parentSelection = 0;
  std::string packetSortMode;
  // The packet last highlighted: its file name in QWKDIR and its listing
  // line (the opening compares its date with the REP packet's).
  std::string packetFileName;
  std::string packetItem;
  // What the screens of open packets remember from one packet to the next.
  RunMemory memory;
};

// How the program was started: the command line after the program name
// (joined by blanks) and the home directory: the TARNWICK variable as
// written, else the default one (HomeDirectoryFromEnvironment).
struct StartOptions {
  std::string commandLine;
  std::optional<std::string> homeVariable;
};

struct App {
  App(Console& console, DosFiles& dosFiles, CommandScreen& commandScreen, StartOptions options);

  // Runs the program until it ends; returns the process exit status. A
  // signal or a lost terminal (ProgramStop) ends it as a fatal error does,
  // the open packet saved, with 128 + the signal, or 1 for the lost terminal.
  int Run();
  // The settings file the program reads: the command line, else tarnwick.cfg.
  std::string SettingsFile() const { return commandLine.empty() ? std::string("tarnwick.cfg") : commandLine; }

  Console& con;
  DosFiles& files;
  CommandScreen& commands;
  // The command line as the program reads it: leading blanks removed,
  // letters a-z in capitals.
  const std::string commandLine;
  const std::optional<std::string> homeVariable;

  WindowManager windows;
  MsgBoxState msgBox;
  ProgramState state;
  // The open packet, from the first step of its opening to the end of its
  // closing; empty while the packet list shows. The error trap reads it.
  std::optional<PacketSession> packet;
  // Set once the opening has loaded the read state and the replies: only
  // from then on does the error trap save them into the packets.
  bool packetLoaded = false;
  // The lock on the work drive that keeps a second copy of the program off
  // this copy's work directory; taken at start-up, kept across restarts
  // while WORKDRIVE stays the same.
  std::optional<FileLock> workLock;
  // The removals of closed packets' work directories still at work.
  BackgroundTasks background;
  // The exit status when the program ends normally: not 0 when start-up
  // refused to go on.
  int exitStatus = 0;

 private:
  int RunScreens();
};

// The command line as the program takes it: leading blanks removed and the
// letters a to z in capitals.
std::string ProgramCommandLine(std::string_view raw);

}  // namespace tw
