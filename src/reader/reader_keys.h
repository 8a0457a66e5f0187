#pragma once
// The reader's commands: the wait for a key, a mouse click or a choice of the
// command menu while a message is on screen, and what each command does to
// the reader state.
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// What the reader does after a command.
enum class CommandOutcome {
  kShow,         // load and show the message at messagePosition
  kPage,         // the same message from its first line, screen drawn again
  kRedraw,       // the page again with the current topLine
  kConferences,  // leave the conference for the list
  kExit,         // leave the packet and end the program
};

// Waits for one command and runs it; commands that change nothing keep it
// waiting.
CommandOutcome WaitForCommand(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
