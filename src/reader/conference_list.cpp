#include "reader/conference_list.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "config/program_name.h"
#include "text/strings.h"
#include "qwk/index_file.h"
#include "qwk/work_files.h"
#include "reader/conference_entries.h"
#include "reader/list_backdrop.h"
#include "reader/conference_requests.h"
#include "reader/read_conference.h"
#include "reader/attached_file.h"
#include "reader/goto_search.h"
#include "reader/packet_search.h"
#include "reader/side_screens.h"
#include "reply/compose_reply.h"
#include "ui/choose_columns.h"
#include "ui/memory_report.h"
#include "ui/status_line.h"

namespace tw {

namespace {

constexpr int kLeavingAttr = 159;
constexpr int kFirstEntryRow = 4;
constexpr int kFirstEntryColumn = 3;
constexpr int kClickWaitTicks = 3;


struct Geometry {
  int rows = 1;
  int columns = 1;
};

// A taller screen gives every column its extra rows; a wider one takes more
// columns of the entries' width (the frame takes a cell each side and the
// screen's edges one more).
Geometry ListGeometry(const Console& con, int entryCount, int entryWidth) {
  const int rowsPerColumn = kListRowsPerColumn + con.Rows() - kScreenRows;
  const int maxColumns = std::max(kListMaxColumns, (con.Cols() - 4) / std::max(entryWidth, 1));
  Geometry geometry;
  geometry.rows = std::clamp(entryCount, 1, rowsPerColumn);
  geometry.columns = std::clamp((entryCount - 1) / rowsPerColumn + 1, 1, maxColumns);
  return geometry;
}

int EntryWidth(const PacketSession& packet) {
  const std::vector<std::string>& entries = packet.list.entries;
  return entries.empty() ? kListEntryWidth : static_cast<int>(entries.front().size());
}

// The packet by its host name, as the packet list shows it, cut with "..."
// where it would reach the program's title.
std::string ShownPacketName(PacketContext& ctx) {
  constexpr std::size_t kRoom = 23;
  const std::string& name = ctx.packet.data.packetFileName;
  const std::optional<std::filesystem::path> host = ctx.files.HostPath(ctx.settings.qwkDir + name);
  ctx.files.SetDosError(0);
  std::string shown = host ? host->filename().string() : name;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (shown.size() > kRoom) shown = shown.substr(0, kRoom - 3) + "...";
  return shown;
}

void DrawListScreen(PacketContext& ctx) {
  Console& con = ctx.con;
  static constexpr HelpKey kKeys[] = {{"Enter", 8}, {"A", 25}, {"D", 37}, {"R", 50}, {"E", 65}};
  DrawListBackdrop(ctx, "<Enter> selects  <A>dd Conf  <D>rop Conf  <R>eset Flags  <E>nter Message  ", kKeys);

  DrawStatusLine(con, "Packet: " + ShownPacketName(ctx), ProgramTitle(), 34, kStatusLineAttr);
}

void DrawListFrame(PacketContext& ctx) {
  const int width = EntryWidth(ctx.packet);
  const Geometry geometry = ListGeometry(ctx.con, static_cast<int>(ctx.packet.list.entries.size()), width);
  ctx.con.MouseHide();
  ctx.con.DrawFrame(kFirstEntryRow - 1, kFirstEntryColumn - 1, kFirstEntryRow + geometry.rows,
                    width * geometry.columns + 3, 1, ctx.settings.attr.confHilite);
}

// Runs the chooser over the entries; returns its result with the click cell.
ChooseColumnsState ChooseEntry(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  const Geometry geometry = ListGeometry(ctx.con, static_cast<int>(packet.list.entries.size()), EntryWidth(packet));
  ChooseColumnsState state;
  state.current = packet.list.position;
  state.firstShown = packet.list.firstShown;
  state.count = static_cast<int>(packet.list.entries.size());
  state.normalAttribute = ctx.settings.attr.confItem;
  state.highlightAttribute = ctx.settings.attr.confHilite;
  state.rowsPerColumn = geometry.rows;
  state.columnsShown = geometry.columns;
  state.gap = 0;
  state.top = kFirstEntryRow;
  state.left = kFirstEntryColumn;
  ctx.con.MouseShow();
  ChooseColumns(ctx.con, packet.list.entries, state);
  ctx.con.MouseHide();
  packet.list.position = state.current;
  packet.list.firstShown = state.firstShown;
  return state;
}

// E on a conference entry: a new message to that conference. On the
// Replies and Personal entries nothing happens.
void WriteNewMessage(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  const int position = packet.list.position;
  if (KindOfEntry(packet, position) != EntryKind::kConference) return;
  const ConferenceTable& table = packet.data.control.conferenceTable;
  const auto i = static_cast<std::size_t>(position - packet.list.pseudoCount - 1);
  if (i >= table.conferenceNumbers.size() || i >= table.conferenceNames.size()) return;
  ComposeState state;
  state.mode = ComposeMode::NewMessage;
  state.header.status = ' ';
  state.header.messageNumber = std::string(kMessageNumberWidth, ' ');
  state.header.from = std::string(kNameWidth, ' ');
  state.header.subject = std::string(kNameWidth, ' ');
  state.header.conferenceNumber = static_cast<std::uint16_t>(table.conferenceNumbers[i]);
  state.conferenceName = table.FullName(i);
  packet.conference.name = state.conferenceName;
  ComposeReply(ctx, state, nullptr, SeededTaglineDraw(ctx.con.clock().Ticks()));
}

// Opens the entry at position in the reader (at a hit of the search over the
// packet, when given). Nothing happens (nullopt) for a conference whose index
// file is missing.
std::optional<PacketExit> OpenEntry(PacketContext& ctx, int position, const PacketHit* hit = nullptr) {
  PacketSession& packet = ctx.packet;
  packet.read.position.listPosition = position;
  // The kind comes from the entry's place in the list, not from its text, so
  // a conference that happens to be named "Replies" opens as a conference.
  switch (KindOfEntry(packet, position)) {
    case EntryKind::kNone:
      return std::nullopt;
    case EntryKind::kReplies:
      packet.conference.indexName = std::string(kReplyIndexName);
      packet.conference.messageFileName = RepMessageFileName(packet.replies.store);
      packet.conference.slot = kRepliesSlot;
      break;
    case EntryKind::kPersonal:
      packet.conference.indexName = "personal.ndx";
      packet.conference.messageFileName = "messages.dat";
      packet.conference.slot = kPersonalSlot;
      break;
    case EntryKind::kConference: {
      const ConferenceTable& table = packet.data.control.conferenceTable;
      const auto i = static_cast<std::size_t>(position - packet.list.pseudoCount - 1);
      if (i >= table.conferenceNumbers.size() || i >= table.conferenceNames.size()) return std::nullopt;
      const std::string indexName = IndexFileName(table.conferenceNumbers[i]);
      std::error_code error;
      if (!std::filesystem::is_regular_file(WorkFilePath(ctx.files, packet.data.workDirectory, indexName), error))
        return std::nullopt;
      packet.conference.name = table.conferenceNames[i];
      packet.conference.indexName = indexName;
      packet.conference.messageFileName = "messages.dat";
      packet.conference.slot = packet.list.slots[static_cast<std::size_t>(position - 1)];
      break;
    }
  }
  PrepareIndexForReading(ctx, packet.conference.indexName);
  if (hit) StartAtHit(ctx, *hit);
  const PacketExit exit = ReadConference(ctx);
  // The reader's clicks were the reader's: none of them acts on the list.
  ctx.con.ForgetPresses();
  if (ctx.readStateChanged) ctx.readStateChanged();
  return exit;
}

// S: the search over every conference. The highlight is where it was when
// the search ends; the entries show what was read meanwhile.
std::optional<PacketExit> SearchWholePacket(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  const int highlighted = packet.list.position;
  const std::optional<PacketExit> exit = SearchPacket(ctx, [&](const PacketHit& hit) -> std::optional<PacketExit> {
    const int position = ListPositionOfConference(packet, hit.conferenceNumber);
    if (position == 0) return std::nullopt;
    // The reader sets the marker of the list's entry when it is left.
    packet.list.position = position;
    return OpenEntry(ctx, position, &hit);
  });
  if (exit == PacketExit::EndProgram) return exit;
  if (packet.list.needsRebuild)
    BuildConferenceEntries(ctx);
  else
    ShowUnreadCounts(ctx);
  packet.conference.skipReadOnEntry = true;
  packet.list.position = highlighted;
  return std::nullopt;
}

// The search's key on the frame's bottom edge: the top line has no room.
void DrawSearchKey(PacketContext& ctx) {
  const Geometry geometry = ListGeometry(ctx.con, static_cast<int>(ctx.packet.list.entries.size()), EntryWidth(ctx.packet));
  const int row = kFirstEntryRow + geometry.rows;
  ctx.con.PrintAt(" <S>earch all ", row, kFirstEntryColumn + 1, kStatusLineAttr);
  ctx.con.PrintAt("S", row, kFirstEntryColumn + 3, kKeyLetterAttr);
}

PacketExit LeavePacket(PacketContext& ctx) {
  // The list keeps no file open; the reader closed its own before returning.
  ctx.con.StatusClock(ctx.con.Rows(), ctx.con.Cols() - 11, kStatusLineAttr, 0);
  ctx.con.PrintAt(" Compressing....     ", ctx.con.Rows(), 1, kLeavingAttr);
  ctx.con.Flush();
  return PacketExit::ToPacketList;
}

bool IsKey(int key, char letter) { return key == letter || key == AsciiLower(letter); }

}  // namespace

PacketExit ShowConferenceList(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  enum class Redraw { kScreen, kFrame, kEntries };
  bool entering = true;
  Redraw redraw = Redraw::kScreen;
  std::uint64_t drawnSize = ctx.con.SizeChanges();
  for (;;) {
    if (entering) {
      entering = false;
      redraw = Redraw::kScreen;
      if (packet.list.needsRebuild)
        BuildConferenceEntries(ctx);
      else
        ShowUnreadCounts(ctx);
      packet.conference.skipReadOnEntry = true;
      // 0 after the opening: the first entry with messages; otherwise the
      // one after the entry last open.
      packet.list.position = NextListPosition(packet, packet.list.position);
      if (packet.read.resumeEntry) {
        const int resume = packet.read.position.listPosition;
        packet.read.resumeEntry = false;
        if (resume >= 1 && resume <= static_cast<int>(packet.list.entries.size())) {
          packet.list.position = resume;
          if (const std::optional<PacketExit> exit = OpenEntry(ctx, resume)) {
            if (*exit == PacketExit::EndProgram) return *exit;
            entering = true;
            continue;
          }
        }
      }
    }
    // A resize while another screen was up: the list is laid out again.
    if (ctx.con.SizeChanges() != drawnSize) redraw = Redraw::kScreen;
    drawnSize = ctx.con.SizeChanges();
    if (redraw == Redraw::kScreen) DrawListScreen(ctx);
    if (redraw != Redraw::kEntries) {
      DrawListFrame(ctx);
      DrawSearchKey(ctx);
    }
    redraw = Redraw::kEntries;

    const ChooseColumnsState choice = ChooseEntry(ctx);
    const int key = choice.result;
    bool open = false;
    if (key == kScreenResized) {
      redraw = Redraw::kScreen;
    } else if (key == kEnter || key == kSpace || key == kDoubleClick) {
      open = true;
    } else if (key == kClickLeft) {
      ctx.con.Delay(kClickWaitTicks);
      if (choice.top == ctx.con.Rows())
        open = true;
      else
        packet.list.position = NextListPosition(packet, packet.list.position);
    } else if (key == kTab || key == -scan::kPgDn) {
      packet.list.position = NextListPosition(packet, packet.list.position);
    } else if (key == kEscape || key == kClickRight || IsKey(key, 'Q')) {
      return LeavePacket(ctx);
    } else if (IsKey(key, 'A') || IsKey(key, 'D')) {
      entering = SendDoorRequest(ctx, IsKey(key, 'A') ? DoorRequest::kAdd : DoorRequest::kDrop);
    } else if (IsKey(key, 'R')) {
      open = ResetReadFlags(ctx);
    } else if (IsKey(key, 'E')) {
      WriteNewMessage(ctx);
      entering = true;
    } else if (IsKey(key, 'S')) {
      if (SearchWholePacket(ctx) == PacketExit::EndProgram) return PacketExit::EndProgram;
      redraw = Redraw::kScreen;
    } else if (key == -scan::kF10) {
      MemoryReport(ctx.con, ctx.windows, ctx.settings.attr.box, ctx.settings.attr.boxText);
      redraw = Redraw::kFrame;
    } else {
      // The side screens put the screen back themselves; like every other
      // key or the middle button they end with the frame and entries again.
      if (IsKey(key, 'B')) ShowBulletins(ctx);
      else if (IsKey(key, 'F')) ShowNewFiles(ctx);
      else if (IsKey(key, 'N')) ShowNews(ctx);
      else if (IsKey(key, 'W')) ShowWelcome(ctx);
      else if (IsKey(key, 'Y')) ShowGoodbye(ctx);
      redraw = Redraw::kFrame;
    }
    if (open) {
      if (const std::optional<PacketExit> exit = OpenEntry(ctx, packet.list.position)) {
        if (*exit == PacketExit::EndProgram) return *exit;
        entering = true;
      }
    }
  }
}

}  // namespace tw
