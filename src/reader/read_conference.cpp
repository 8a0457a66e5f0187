/*
 * Runs the message reader for the conference the list has opened. It loads the message at the
 * current position, draws it a page at a time and hands each key or click to WaitForCommand. It
 * keeps going until a load fails (end of conference) or a command leaves for the conference list
 * or ends the program. Files are opened before the loop and closed on every way out.
 */
#include "reader/read_conference.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "session/read_marks.h"
#include "reader/conference_entries.h"
#include "reader/message_display.h"
#include "reader/attached_file.h"
#include "reader/goto_search.h"
#include "reader/side_screens.h"
#include "reader/reader_keys.h"
#include "session/reader_state.h"

namespace tw {

PacketExit ReadConference(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  ReaderState reader;
  // A position of 0 or below starts at the first message.
  reader.messagePosition = packet.conference.messagePosition > 0 ? packet.conference.messagePosition : 1;
  // Takes the search-hit flag and clears it, so the hit is marked only on this entry into the
  // conference.
  reader.locatePending = std::exchange(packet.conference.markSearchHit, false);
  if (!OpenConferenceFiles(ctx, reader)) return PacketExit::ToPacketList;

  for (;;) {
    // A failed load ends the conference: EndOfConference runs before the files are closed.
    if (!LoadMessage(ctx, reader)) {
      EndOfConference(ctx, reader);
      CloseConferenceFiles(reader);
      return PacketExit::ToPacketList;
    }
    ShowLoadedMessage(ctx, reader, true);
    reader.topLine = std::clamp(reader.keptTopLine, 1, std::max(1, reader.ScreenLineCount() - reader.pageStep));
    reader.keptTopLine = 0;
    reader.atEnd = false;
    MarkLocateHit(ctx, reader);
    // The file attached to a message is offered once, after its first page.
    bool attachmentCheckPending = true;
    bool showNext = false;
    std::uint64_t drawnSize = ctx.con.SizeChanges();
    while (!showNext) {
      // A resize while a command's screen was up: the message screen is laid
      // out again, on the page it was at.
      if (ctx.con.SizeChanges() != drawnSize) {
        drawnSize = ctx.con.SizeChanges();
        DrawMessageScreen(ctx, reader);
      }
      DrawPage(ctx, reader);
      if (attachmentCheckPending) {
        attachmentCheckPending = false;
        OfferAttachedFile(ctx, reader);
      }
      const CommandOutcome outcome = WaitForCommand(ctx, reader);
      switch (outcome) {
        case CommandOutcome::kRedraw:
          break;
        case CommandOutcome::kPage:
          // kPage comes back from another screen: the whole message screen is drawn again and
          // shown from its top.
          DrawMessageScreen(ctx, reader);
          reader.topLine = 1;
          break;
        case CommandOutcome::kShow:
          showNext = true;
          break;
        case CommandOutcome::kConferences:
          CloseConferenceFiles(reader);
          LeaveConference(ctx, reader);
          return PacketExit::ToPacketList;
        case CommandOutcome::kExit:
          CloseConferenceFiles(reader);
          // eXit marks every message of the current slot read before ending the program.
          MarkAllRead(packet.read, packet.conference.slot);
          return PacketExit::EndProgram;
      }
    }
  }
}

}  // namespace tw
