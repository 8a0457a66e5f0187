#include "reader/shared_read_marks.h"

#include <string>

#include "session/read_marks.h"
#include "qwk/index_file.h"
#include "qwk/work_files.h"
#include "reader/conference_entries.h"

namespace tw {

namespace {

// The position of block in the index named indexName (sorted first, as it
// will be when it is opened); 0 when it is not there.
std::int64_t PositionOfBlock(PacketContext& ctx, const std::string& indexName, std::int64_t block) {
  PrepareIndexForReading(ctx, indexName);
  IndexFile index(WorkFilePath(ctx.files, ctx.packet.data.workDirectory, indexName));
  if (!index.IsOpen()) return 0;
  for (std::int64_t k = 1; k <= index.EntryCount(); ++k)
    if (index.BlockNumber(k) == block) return k;
  return 0;
}

// The slot and index of the conference numbered number; slot 0 when the list
// has no such conference.
struct ConferencePlace {
  int slot = 0;
  std::string indexName;
};

ConferencePlace PlaceOfConference(const PacketSession& packet, int number) {
  const ConferenceTable& table = packet.data.control.conferenceTable;
  for (int p = 1; p <= static_cast<int>(packet.list.entries.size()); ++p) {
    if (KindOfEntry(packet, p) != EntryKind::kConference) continue;
    const auto i = static_cast<std::size_t>(p - packet.list.pseudoCount - 1);
    if (i >= table.conferenceNumbers.size() || table.conferenceNumbers[i] != number) continue;
    if (static_cast<std::size_t>(p) > packet.list.slots.size()) return {};
    return {packet.list.slots[static_cast<std::size_t>(p - 1)], IndexFileName(number)};
  }
  return {};
}

}  // namespace

void MarkReadEverywhere(PacketContext& ctx, const ReaderState& reader) {
  PacketSession& packet = ctx.packet;
  const int slot = packet.conference.slot;
  MarkMessageRead(packet.read, slot, reader.messagePosition);
  if (slot == kRepliesSlot || reader.readerCurrentBlock <= 0) return;
  ConferencePlace twin;
  if (slot == kPersonalSlot) {
    twin = PlaceOfConference(packet, reader.header.conferenceNumber);
  } else {
    twin.slot = kPersonalSlot;
    twin.indexName = "personal.ndx";
  }
  if (twin.slot <= 0 || twin.slot == slot || !SlotFlags(packet.read, twin.slot)) return;
  const std::int64_t position = PositionOfBlock(ctx, twin.indexName, reader.readerCurrentBlock);
  if (position > 0) MarkMessageRead(packet.read, twin.slot, static_cast<int>(position));
}

}  // namespace tw
