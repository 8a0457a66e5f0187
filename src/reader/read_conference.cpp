#include "reader/read_conference.h"

#include "console/strings.h"
#include "reader/conference_entries.h"
#include "reader/message_display.h"
#include "reader/reader_commands.h"
#include "reader/reader_keys.h"
#include "reader/reader_state.h"

namespace tw {

namespace {

void SetAllRead(PacketSession& packet) {
  const auto slot = static_cast<std::size_t>(packet.currentSlot);
  if (packet.currentSlot > 0 && slot < packet.readFlags.size()) SetBit(packet.readFlags[slot], kAllReadBit, 1);
}

}  // namespace

PacketExit ReadConference(ReaderContext& ctx) {
  PacketSession& packet = ctx.packet;
  ReaderState reader;
  reader.messagePosition = packet.messagePosition > 0 ? packet.messagePosition : 1;
  // The Marked position lasts across conferences for as long as the packet is open.
  reader.markedPosition = packet.markedPosition;
  reader.searchText = packet.searchText;
  if (!OpenConferenceFiles(ctx, reader)) return PacketExit::ToPacketList;

  for (;;) {
    if (!LoadMessage(ctx, reader)) {
      EndOfConference(ctx, reader);
      CloseConferenceFiles(reader);
      packet.markedPosition = reader.markedPosition;
      return PacketExit::ToPacketList;
    }
    ShowLoadedMessage(ctx, reader, true);
    reader.topLine = 1;
    reader.atEnd = false;
    // The file attached to a message is offered once, after its first page.
    bool attachmentCheckPending = true;
    bool showNext = false;
    while (!showNext) {
      DrawPage(ctx, reader);
      if (attachmentCheckPending) {
        attachmentCheckPending = false;
        OfferAttachedFile(ctx, reader);
      }
      const CommandOutcome outcome = WaitForCommand(ctx, reader);
      packet.markedPosition = reader.markedPosition;
      packet.searchText = reader.searchText;
      switch (outcome) {
        case CommandOutcome::kRedraw:
          break;
        case CommandOutcome::kPage:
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
          SetAllRead(packet);
          return PacketExit::EndProgram;
      }
    }
  }
}

}  // namespace tw
