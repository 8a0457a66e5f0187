/*
 * Searches every conference of the open packet that has an index file for a text, lists the hits
 * and lets the user open them one at a time. SearchPacket asks for the text in a field window and
 * passes it to FindInPacket. FindInPacket gathers each conference's index entries and reads
 * messages.dat once, sorted by header block. It tests each message with MessageMatches, drops
 * twit-list messages, and returns the hits in list and index order. HitLine turns each hit into a
 * fixed-width row for the ListScreen in ChooseHit, and the caller's OpenHit opens the chosen hit.
 * StartAtHit points the open conference at a hit's message, finding it again by block when the
 * index order no longer matches.
 */
#include "reader/packet_search.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "config/program_name.h"
#include "session/packet_headers.h"
#include "session/read_marks.h"
#include "qwk/index_file.h"
#include "qwk/message_scan.h"
#include "qwk/work_files.h"
#include "reader/conference_entries.h"
#include "reader/goto_search.h"
#include "reader/list_backdrop.h"
#include "reader/message_match.h"
#include "terminal/screen.h"
#include "text/strings.h"
#include "ui/field_window.h"
#include "ui/msg_box.h"
#include "ui/status_line.h"
#include "ui/text_in.h"
#include "ui/list_screen.h"

namespace tw {

namespace {

// Window number shared by AskSearchText, which opens it, and SearchPacket, which closes it once
// the search is done.
constexpr int kSearchWindow = 1;
constexpr int kListTop = 2;
constexpr int kListLeft = 2;
// The frame's last row: its shadow stays above the status line.
constexpr int kListRowLimit = 23;
// Cells of the hit line's parts, and where each label stands on the frame
// (the first item cell is column kListLeft + 2).
constexpr std::size_t kConferenceCells = 15, kNumberCells = 7, kFromCells = 20, kSubjectCells = 25;

// A message of a conference's index: where the list and the file have it.
struct Candidate {
  // Index into the local conferences vector of FindInPacket, which is filled in step with the
  // candidates.
  std::size_t conference;  // into the conferences looked at
  // The 1-based index entry k the block was read from.
  int position;
  // Header block from the index file; only entries with a block above 0 become candidates.
  std::int64_t block;
};

struct SearchedConference {
  // Board conference number, copied into PacketHit.conferenceNumber.
  int number;
  // Read-flag slot of the list entry, used to look up each hit's read state; never 0 here.
  int slot;
  std::string name;
};

// Cuts to at most cells characters and pads with spaces on the right, e.g. "Mail" in 7 cells gives
// "Mail   ".
std::string LeftCell(std::string_view text, std::size_t cells) {
  std::string cell(text.substr(0, cells));
  cell.resize(cells, ' ');
  return cell;
}

// Right-aligns in cells, e.g. "123" in 7 cells gives "    123"; a text of cells or more keeps its
// first cells characters.
std::string RightCell(std::string_view text, std::size_t cells) {
  if (text.size() >= cells) return std::string(text.substr(0, cells));
  return std::string(cells - text.size(), ' ') + std::string(text);
}

// Asks for the text in Locate's window; false on Esc or an empty text.
bool AskSearchText(PacketContext& ctx) {
  // On success the window stays open to show "Searching" while FindInPacket runs; only the failure
  // path closes it here.
  Console& con = ctx.con;
  const int boxText = ctx.settings.attr.boxText;
  OpenFieldWindow(con, ctx.windows, kSearchWindow, ctx.settings.attr.box);
  con.PrintAt("Search packet:", 13, 19, boxText);
  int fieldExit = kFieldNext;
  con.Locate(13, 34);
  // The field edits ctx.memory.searchText in place, so the previous search text is offered again
  // and becomes the new one.
  TextIn(con, ctx.memory.searchText, 20, false, false, fieldExit, boxText);
  if (fieldExit == kFieldCancel || ctx.memory.searchText.empty()) {
    ctx.windows.Window(con, kSearchWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
    return false;
  }
  con.PrintAt("Searching", 14, 33, boxText);
  con.Flush();
  return true;
}

void DrawHitScreen(PacketContext& ctx) {
  static constexpr HelpKey kKeys[] = {{"Enter", 8}, {"Esc", 35}};
  DrawListBackdrop(ctx, "<Enter> reads the message  <Esc> back to the conferences", kKeys);
  DrawStatusLine(ctx.con, "Found: " + ctx.memory.searchText, ProgramTitle(), 34, kStatusLineAttr);
}

// Runs the list once; the highlighted hit (current) and whether the user
// chose it (false: Esc or the right button).
bool ChooseHit(PacketContext& ctx, std::vector<std::string>& items, int& current) {
  Console& con = ctx.con;
  PopupColours colours = ctx.popupColours;
  colours.frame = ctx.settings.attr.ndxPopup;
  colours.text = ctx.settings.attr.ndxPopup;
  const int labelAttr = ctx.settings.attr.ndxPopup & 0x70;  // black on the list's background
  // Frame label with the hit count, e.g. "[ 1 message ]" or "[ 12 messages ]".
  const std::string found = "[ " + std::to_string(items.size()) + (items.size() == 1 ? " message ]" : " messages ]");
  // The label columns follow HitLine's parts: first is 4, the read mark's cell, so Msg lands at
  // 4+1+15+1 = 21, From at 21+7+1 = 29 and Subject at 29+20+1 = 50.
  constexpr int first = kListLeft + 2;
  constexpr int msgCol = first + 1 + static_cast<int>(kConferenceCells) + 1;
  constexpr int fromCol = msgCol + static_cast<int>(kNumberCells) + 1;
  constexpr int subjectCol = fromCol + static_cast<int>(kFromCells) + 1;
  ListScreen menu(con, items,
                  {kListTop, kListLeft, kHitLineWidth, kListRowLimit,
                   {{"[ Conference ]", first + 1},
                    {"[ Msg ]", msgCol},
                    {"[ From ]", fromCol},
                    {"[ Subject ]", subjectCol},
                    {found, first + 1, true}},
                   labelAttr},
                  colours);
  // Run leaves the highlighted 1-based item in current, so the next call reopens the list on it.
  return menu.Run(current, {}) != kEscape && current >= 1;
}

}  // namespace

// One read-mark cell, then 15, 7, 20 and 25 cells with single spaces between: 1+15+1+7+1+20+1+25 =
// 71 characters, the kHitLineWidth.
std::string HitLine(const PacketHit& hit) {
  std::string line(1, hit.read ? kReadMark : ' ');
  line += LeftCell(hit.conferenceName, kConferenceCells) + ' ';
  line += RightCell(hit.messageNumber, kNumberCells) + ' ';
  line += LeftCell(hit.from, kFromCells) + ' ';
  line += LeftCell(hit.subject, kSubjectCells);
  return line;
}

std::vector<PacketHit> FindInPacket(PacketContext& ctx, std::string_view text) {
  PacketSession& packet = ctx.packet;
  const ConferenceTable& table = packet.data.control.conferenceTable;
  // Every conference entry with an index, in list order.
  std::vector<SearchedConference> conferences;
  std::vector<Candidate> candidates;
  // p is the 1-based list position; pseudo entries come first, so the table index is p -
  // pseudoCount - 1, e.g. pseudoCount 2 and p 3 give table index 0.
  for (int p = 1; p <= static_cast<int>(packet.list.entries.size()); ++p) {
    if (KindOfEntry(packet, p) != EntryKind::kConference) continue;
    // A negative difference wraps to a huge size_t and fails the bounds check on the next line.
    const auto i = static_cast<std::size_t>(p - packet.list.pseudoCount - 1);
    if (i >= table.conferenceNumbers.size() || i >= table.conferenceNames.size()) continue;
    const auto slotAt = static_cast<std::size_t>(p - 1);
    const int slot = slotAt < packet.list.slots.size() ? packet.list.slots[slotAt] : 0;
    if (slot == 0) continue;
    IndexFile index(WorkFilePath(ctx.files, packet.data.workDirectory, IndexFileName(table.conferenceNumbers[i])));
    // A conference whose index cannot be opened is not added to conferences, so every candidate's
    // conference index points at an entry that was pushed.
    if (!index.IsOpen()) continue;
    conferences.push_back({table.conferenceNumbers[i], slot, TrimText(table.FullName(i))});
    for (std::int64_t k = 1; k <= index.EntryCount(); ++k)
      if (const std::int32_t block = index.BlockNumber(k); block > 0)
        candidates.push_back({conferences.size() - 1, static_cast<int>(k), block});
  }

  // The messages in file order: one pass through messages.dat, however the
  // conferences lie in it.
  std::vector<std::size_t> order(candidates.size());
  // order holds candidate indices; the stable sort by block keeps index order among equal blocks.
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return candidates[a].block < candidates[b].block; });
  MessageFile file(WorkFilePath(ctx.files, packet.data.workDirectory, "messages.dat"));
  // Without messages.dat there are no hits at all.
  if (!file.IsOpen()) return {};
  MessageWindow messages(file, 8, true);
  const HeadersDat& headersDat = PacketHeadersDat(ctx);
  const WildSearch search(text);
  // Filled by candidate index, so the hits come out in list and index order even though messages
  // are read in block order.
  std::vector<std::optional<PacketHit>> found(candidates.size());
  for (const std::size_t c : order) {
    const Candidate& candidate = candidates[c];
    const std::optional<MessageWindow::View> message = messages.Read(candidate.block);
    if (!message) continue;
    // The HEADERS.DAT record for this block may be missing (null); the header fields are then used
    // alone.
    const ExtendedHeader* whole = headersDat.Find(HeaderOffset(candidate.block));
    if (!MessageMatches(message->header, whole, message->text, search)) continue;
    const MessageHeader header = ParseMessageHeader(message->header);
    // Twit-list messages are dropped only after they match, so they never appear in the list.
    if (TwitMatch(header, ctx.twitList)) continue;
    const SearchedConference& conference = conferences[candidate.conference];
    PacketHit hit;
    hit.conferenceNumber = conference.number;
    hit.block = candidate.block;
    hit.position = candidate.position;
    hit.read = IsMessageRead(packet.read, conference.slot, candidate.position);
    hit.conferenceName = conference.name;
    hit.messageNumber = TrimText(header.messageNumber);
    // The whole name from HEADERS.DAT wins when present and non-empty; otherwise the header field
    // is used, trimmed either way.
    hit.from = TrimText(whole && !whole->from.empty() ? whole->from : header.from);
    hit.subject = TrimText(whole && !whole->subject.empty() ? whole->subject : header.subject);
    found[c] = std::move(hit);
  }
  std::vector<PacketHit> hits;
  for (std::optional<PacketHit>& hit : found)
    if (hit) hits.push_back(std::move(*hit));
  return hits;
}

// Returns the first conference entry whose table number matches, scanning in list order.
int ListPositionOfConference(const PacketSession& packet, int conferenceNumber) {
  const ConferenceTable& table = packet.data.control.conferenceTable;
  for (int p = 1; p <= static_cast<int>(packet.list.entries.size()); ++p) {
    if (KindOfEntry(packet, p) != EntryKind::kConference) continue;
    const auto i = static_cast<std::size_t>(p - packet.list.pseudoCount - 1);
    if (i < table.conferenceNumbers.size() && table.conferenceNumbers[i] == conferenceNumber) return p;
  }
  return 0;
}

void StartAtHit(PacketContext& ctx, const PacketHit& hit) {
  OpenConference& conference = ctx.packet.conference;
  int position = hit.position;
  IndexFile index(WorkFilePath(ctx.files, ctx.packet.data.workDirectory, conference.indexName));
  // Reuses the stored position when the index still has the hit's block there; otherwise scans the
  // whole index for the block. If the block is not found, hit.position is kept.
  if (index.BlockNumber(position) != hit.block)
    for (std::int64_t k = 1; k <= index.EntryCount(); ++k)
      if (index.BlockNumber(k) == hit.block) {
        position = static_cast<int>(k);
        break;
      }
  conference.messagePosition = position;
  // The reader is to stop at this message even if it is read; markSearchHit is taken and cleared
  // by ReadConference.
  conference.skipReadOnEntry = false;
  conference.markSearchHit = true;
}

std::optional<PacketExit> SearchPacket(PacketContext& ctx, const OpenHit& open) {
  // Esc or an empty text ends the search with nothing to report.
  if (!AskSearchText(ctx)) return std::nullopt;
  std::vector<PacketHit> hits = FindInPacket(ctx, ctx.memory.searchText);
  // Closes the window AskSearchText left open with "Searching" in it.
  ctx.windows.Window(ctx.con, kSearchWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
  if (hits.empty()) {
    ShowSearchEnd(ctx, "No matches");
    return std::nullopt;
  }
  std::vector<std::string> lines;
  lines.reserve(hits.size());
  for (const PacketHit& hit : hits) lines.push_back(HitLine(hit));
  // Kept across passes so the list reopens on the hit last chosen.
  int current = 1;
  for (;;) {
    DrawHitScreen(ctx);
    if (!ChooseHit(ctx, lines, current)) return std::nullopt;
    PacketHit& hit = hits[static_cast<std::size_t>(current - 1)];
    // nullopt means the conference could not be opened and the hit stays as it was. EndProgram
    // leaves at once. Any other exit marks the hit read and rebuilds its line with the read mark.
    const std::optional<PacketExit> exit = open(hit);
    if (exit == PacketExit::EndProgram) return exit;
    if (exit) {
      hit.read = true;
      lines[static_cast<std::size_t>(current - 1)] = HitLine(hit);
    }
  }
}

}  // namespace tw
