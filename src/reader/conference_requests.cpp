/*
 * Handles two conference-list commands on the highlighted entry: asking the mail door to add or
 * drop a conference, and clearing an entry's read flags. SendDoorRequest checks the entry, asks
 * yes or no, stores a header-only reply through WriteReply and marks the list for a rebuild.
 * ResetReadFlags blanks the entry's marker and zeroes its slot's flags after a short notice. Both
 * read packet.list.position, and both play the refused tune and return false for an entry they
 * cannot serve.
 */
#include "reader/conference_requests.h"

#include <filesystem>
#include <string>

#include "qwk/index_file.h"
#include "qwk/rep_writer.h"
#include "qwk/work_files.h"
#include "reader/conference_entries.h"
#include "ui/status_line.h"

namespace tw {

namespace {

// How long the "Reseting read flags" notice stays up before it is cleared.
constexpr int kResetTicks = 18;

// The table entry of a conference position, from 0.
std::size_t TableIndex(const PacketSession& packet, int position) {
  // List positions are 1-based and the pseudo-conferences come first: with pseudoCount 2, position
  // 3 is table entry 0.
  return static_cast<std::size_t>(position - packet.list.pseudoCount - 1);
}

bool HasIndexFile(PacketContext& ctx, int number) {
  std::error_code error;
  return std::filesystem::is_regular_file(
      WorkFilePath(ctx.files, ctx.packet.data.workDirectory, IndexFileName(number)), error);
}

}  // namespace

bool SendDoorRequest(PacketContext& ctx, DoorRequest request) {
  PacketSession& packet = ctx.packet;
  const int position = packet.list.position;
  const ConferenceTable& table = packet.data.control.conferenceTable;
  // Refused for a pseudo-conference, for a position past the table, or for Add when the
  // conference's index file is already in the work directory. A refused request keeps number 0, so
  // the table is never indexed out of range.
  bool refused = KindOfEntry(packet, position) != EntryKind::kConference;
  if (!refused && TableIndex(packet, position) >= table.conferenceNumbers.size()) refused = true;
  const int number = refused ? 0 : table.conferenceNumbers[TableIndex(packet, position)];
  if (!refused && request == DoorRequest::kAdd && HasIndexFile(ctx, number)) refused = true;
  if (refused) {
    ctx.con.PlayTune(tune::kRefused);
    return false;
  }

  constexpr int kBoxWidth = 23;
  ctx.con.Locate(12, 1, false);
  MsgBox(ctx.con, ctx.msgBox, request == DoorRequest::kAdd ? "Add this conference?" : "Drop this conference?",
         kBoxWidth, ctx.popupColours);
  std::string answer = "Y";
  int key = 0;
  ctx.con.AskYesNo(answer, "", key, kAnswerPromptAttr, ctx.popupColours.text, 13 + PopupRowShift(ctx.con),
                   51 + PopupColumnShift(ctx.con));
  ctx.con.Locate(std::nullopt, std::nullopt, false);
  MsgBox(ctx.con, ctx.msgBox, "", kBoxWidth, ctx.popupColours);
  // A No or Escape still returns true, so the caller enters the list again even though nothing was
  // stored.
  if (answer == "N" || key == kEscape) return true;

  // The door reads a header-only message to its own name in the conference
  // concerned; the writer turns From into To and signs it with the user.
  ReplyJob job;
  job.header.status = '+';
  job.header.messageNumber = std::string(kMessageNumberWidth, ' ');
  job.header.from = packet.data.controlName;
  job.header.subject = request == DoorRequest::kAdd ? "ADD" : "DROP";
  job.header.conferenceNumber = static_cast<std::uint16_t>(number);
  job.headerOnly = true;
  WriteReply(ctx.files, packet.replies.store, job, ctx.con.Now());
  // The next entry into the list rebuilds the entries and writes "reply.lst" again, so the stored
  // request shows in the list.
  packet.list.needsRebuild = true;
  if (TableIndex(packet, position) < table.conferenceNames.size())
    packet.conference.name = table.conferenceNames[TableIndex(packet, position)];
  return true;
}

bool ResetReadFlags(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  const int position = packet.list.position;
  const EntryKind kind = KindOfEntry(packet, position);
  if (kind == EntryKind::kNone) {
    ctx.con.PlayTune(tune::kRefused);
    return false;
  }
  SetEntryMarker(packet.list.entries[static_cast<std::size_t>(position - 1)], ' ');
  // Pseudo-conferences use their fixed slots; a conference takes its slot from list.slots instead,
  // and slot 0 is refused.
  int slot = kind == EntryKind::kReplies ? kRepliesSlot : kPersonalSlot;
  if (kind == EntryKind::kConference) {
    const ConferenceTable& table = packet.data.control.conferenceTable;
    const std::size_t i = TableIndex(packet, position);
    slot = packet.list.slots[static_cast<std::size_t>(position - 1)];
    if (i >= table.conferenceNumbers.size() || !HasIndexFile(ctx, table.conferenceNumbers[i]) || slot == 0) {
      ctx.con.PlayTune(tune::kRefused);
      return false;
    }
  }
  constexpr int kBoxWidth = 19;
  ctx.con.Locate(12, 1, false);
  MsgBox(ctx.con, ctx.msgBox, "Reseting read flags", kBoxWidth, ctx.popupColours);
  ctx.con.Delay(kResetTicks);
  MsgBox(ctx.con, ctx.msgBox, "", kBoxWidth, ctx.popupColours);
  // Zeroing every byte of the slot clears both the visited bit and the all-read bit, so the marker
  // stays blank.
  if (static_cast<std::size_t>(slot) < packet.read.readFlags.size())
    packet.read.readFlags[static_cast<std::size_t>(slot)] = std::string(kReadFlagsBytes, '\0');
  return true;
}

}  // namespace tw
