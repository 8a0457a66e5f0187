/*
 * Loads and draws one message of the open conference at a time. OpenConferenceFiles must succeed
 * first. LoadMessage then walks the index from reader.messagePosition, passing over messages it
 * should not show, and leaves the header and block number in reader. ShowLoadedMessage reads that
 * message's text and draws the header, and DrawPage draws the rows from topLine. LeaveConference
 * and EndOfConference record the visit in the slot's read flags and the list entry's marker.
 */
#include "reader/message_display.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/program_name.h"
#include "text/strings.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "qwk/message_scan.h"
#include "qwk/work_files.h"
#include "session/read_marks.h"
#include "reader/conference_entries.h"
#include "reader/message_extensions.h"
#include "ui/msg_box.h"
#include "ui/status_line.h"

namespace tw {

// The field has 17 cells (58 to 74). Example: 12 of 340 gives " 12 of 340", 10 cells, at column
// min(61, 75 - 10) = 61. 1234567 of 12345678 needs 20 cells, so " 1234567/12345678" (17 cells) is
// used at column 58.
PositionCells PositionCellsOf(std::int64_t position, std::int64_t count) {
  constexpr int kUsualColumn = 61;
  std::string text = " " + std::to_string(position) + " of " + std::to_string(count);
  constexpr auto kRoom = static_cast<std::size_t>(kPositionLastColumn - kPositionFirstColumn + 1);
  if (text.size() > kRoom) text = " " + std::to_string(position) + "/" + std::to_string(count);
  // Still too wide: only the rightmost 17 characters stay, and the front of the text is lost.
  if (text.size() > kRoom) text = text.substr(text.size() - kRoom);
  // The text never runs past column 74: a longer text starts left of 61.
  const int column = std::min(kUsualColumn, kPositionLastColumn + 1 - static_cast<int>(text.size()));
  return {column, text};
}

namespace {

constexpr int kFirstTextRow = 6;
constexpr int kEndNoticeTicks = 36;
constexpr int kToneHz = 1500;
constexpr int kToneTicks = 2;
// Wide enough for the widest screen.
const std::string kRule(kMaxScreenCols, static_cast<char>(0xC4));
// The label of row 5 stays right of this column, clear of the rule's start.
constexpr int kLineLabelRoomStart = 41;

int MoreAttr(const Settings& s) { return MakeAttribute(s.more.fg, s.more.bg); }
int HighliteAttr(const Settings& s) { return MakeAttribute(s.highlite.fg, s.highlite.bg); }

// The rule across the screen's width.
std::string_view Rule(const Console& con) { return std::string_view(kRule).substr(0, static_cast<std::size_t>(con.Cols())); }

// Rows 1 to 4 take the header colour, row 5 and the next-to-last row the rule, and the text rows
// between are cleared; the last row is not touched here.
void DrawFrame(PacketContext& ctx) {
  Console& con = ctx.con;
  const Settings& s = ctx.settings;
  con.MouseHide();
  con.ClearRect(1, 1, 4, con.Cols(), s.attr.hdr);
  con.PrintAt(Rule(con), 5, 1, MoreAttr(s));
  con.ClearRect(kFirstTextRow, 1, con.Rows() - 2, con.Cols(), s.attr.msg);
  con.PrintAt(Rule(con), con.Rows() - 1, 1, MoreAttr(s));
}

void DrawStatusLine(PacketContext& ctx) {
  Console& con = ctx.con;
  const int attr = ctx.settings.attr.status;
  // The board name is cut or padded to 16 characters, so the separator and the id always start at
  // the same column.
  std::string board = ctx.packet.data.control.controlLines[0];
  board.resize(16, ' ');
  DrawStatusLine(con, board + " \xB3 " + ctx.packet.data.control.bbsId, ProgramTitle(), 33, attr);
}

// The conference name of a number; the list's name for the entry when the
// table has no such conference.
std::string ConferenceNameOf(const PacketSession& packet, int number) {
  const ConferenceTable& table = packet.data.control.conferenceTable;
  const std::size_t n = std::min(table.conferenceNumbers.size(), table.conferenceNames.size());
  for (std::size_t i = 0; i < n; ++i)
    if (table.conferenceNumbers[i] == number) return table.FullName(i);
  return packet.conference.name;
}

// Besides drawing, stores the status text in reader and the shown conference name in
// packet.conference.
void DrawHeader(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  PacketSession& packet = ctx.packet;
  const int attr = ctx.settings.attr.hdr;
  const MessageHeader& h = reader.header;
  reader.statusText = StatusTextOf(h.status);
  const std::string number = packet.conference.IsReplies() ? "N/A" : h.messageNumber;

  // A value longer than its field runs on into the row's free columns; one
  // longer still is shown whole in a row of its own above the text.
  const auto inRow = [](const std::string& value) {
    std::string shown = value.substr(0, kHeaderValueRoom);
    if (shown.size() < kNameWidth) shown.resize(kNameWidth, ' ');
    return shown;
  };
  con.PrintAt("To      :", 1, 2, attr);
  con.PrintAt(inRow(reader.WholeTo()), 1, 12, attr);
  con.PrintAt("Msg. #   : ", 1, 40, attr);
  con.PrintAt(number, 1, 51, attr);
  // The position and the mouse labels keep to the row's right end.
  const int shift = con.Cols() - kScreenCols;
  const PositionCells position = PositionCellsOf(reader.messagePosition, reader.messageCount);
  // All 17 cells are blanked first, so a shorter text leaves nothing of the previous one.
  con.PrintAt(std::string(kPositionLastColumn - kPositionFirstColumn + 1, ' '), 1, kPositionFirstColumn + shift, attr);
  con.PrintAt(position.text, 1, position.column + shift, attr);
  con.PrintAt("From    :", 2, 2, attr);
  con.PrintAt(inRow(reader.WholeFrom()), 2, 12, attr);
  con.PrintAt("Refer to :", 2, 40, attr);
  const std::int32_t reference = ReadNumberField(h.referenceNumber);
  con.PrintAt(reference != 0 ? h.referenceNumber : std::string("NONE"), 2, 51, attr);
  con.PrintAt("Subject :", 3, 2, attr);
  con.PrintAt(inRow(reader.WholeSubject()), 3, 12, attr);
  con.PrintAt("Date     : ", 3, 40, attr);
  con.PrintAt(h.date + "  (" + h.time + ")", 3, 51, attr);
  // Replaces the list's conference name with the table's name for the header's own conference
  // number.
  packet.conference.name = ConferenceNameOf(packet, h.conferenceNumber);
  con.PrintAt("Conf. # :", 4, 2, attr);
  // The number whole, then as much of the name as fits before "Status".
  constexpr std::size_t kConferenceRowWidth = 28;  // columns 11 to 38
  // Example: conference 7 named "Programming Languages And Tools" is cut after 28 characters to "
  // 7 - Programming Languages A".
  const std::string conferenceRow = " " + std::to_string(h.conferenceNumber) + " - " + packet.conference.name;
  con.PrintAt(std::string_view(conferenceRow).substr(0, kConferenceRowWidth), 4, 11, attr);
  con.PrintAt("Status   :", 4, 40, attr);
  con.PrintAt(reader.statusText, 4, 51, attr);

  // Mouse labels, in black on the header's background.
  const int labelAttr = MakeAttribute(0, ctx.settings.hdr.bg);
  con.PrintAt("[R]", 1, 75 + shift, labelAttr);
  con.PrintAt("[>]", 1, 78 + shift, labelAttr);
  con.PrintAt("[G]", 2, 75 + shift, labelAttr);
  con.PrintAt("[<]", 2, 78 + shift, labelAttr);
  con.PrintAt("[I]", 3, 75 + shift, labelAttr);
  con.PrintAt("[\xAE]", 3, 78 + shift, labelAttr);
  con.PrintAt("[E]", 4, 75 + shift, labelAttr);
  con.PrintAt("[\xAF]", 4, 78 + shift, labelAttr);
}

}  // namespace

// Every text is 20 characters wide, so one printed over another leaves no tail.
std::string StatusTextOf(char status) {
  switch (status) {
    case '-':
      return "Public Received     ";
    case '+':
      return "Private not Received";
    case '*':
      return "Private Received    ";
    default:
      // Any other byte reads as the plain public status.
      return "Public not Received ";
  }
}

std::string RouteLineOf(const MessageText& lines) {
  std::string route;
  // i only counts lines; offset is the start of line i, moved on by NextLineStart after each pass.
  for (std::size_t offset = 0, i = 0; i < lines.size(); ++i, offset = lines.NextLineStart(offset)) {
    const std::string_view line = lines.LineAt(offset);
    // Each matching line overwrites route, so the last one wins. Example: a line with PostLink(tm)
    // and "(#ABC)" gives "->ABC".
    if (line.find("PostLink(tm)") == std::string::npos) continue;
    const std::size_t open = line.find("(#");
    if (open == std::string::npos) continue;
    const std::size_t start = open + 2;
    // Without a closing ")" the address runs to the end of the line.
    const std::size_t close = line.find(')', start);
    route = "->" + std::string(line.substr(start, close == std::string::npos ? std::string::npos : close - start));
  }
  return route;
}

bool OpenConferenceFiles(PacketContext& ctx, ReaderState& reader) {
  const PacketSession& packet = ctx.packet;
  reader.conferenceIndex.emplace(WorkFilePath(ctx.files, packet.data.workDirectory, packet.conference.indexName));
  reader.messageFile.emplace(WorkFilePath(ctx.files, packet.data.workDirectory, packet.conference.messageFileName));
  // Both files or neither: on any failure both are reset, so callers testing the optionals never
  // see a half-open conference.
  if (reader.conferenceIndex->IsOpen() && reader.messageFile->IsOpen()) return true;
  CloseConferenceFiles(reader);
  return false;
}

void CloseConferenceFiles(ReaderState& reader) {
  reader.conferenceIndex.reset();
  reader.messageFile.reset();
}

bool LoadMessage(PacketContext& ctx, ReaderState& reader) {
  PacketSession& packet = ctx.packet;
  for (;;) {
    DrawFrame(ctx);
    reader.messageCount = reader.conferenceIndex ? reader.conferenceIndex->EntryCount() : 0;
    // A saved position is taken once, then the flag is cleared, so the skips below can move on
    // from it.
    if (packet.read.resumeMessage) {
      reader.messagePosition = packet.read.position.messagePosition;
      packet.read.resumeMessage = false;
    }
    if (reader.messagePosition < 1) reader.messagePosition = 1;
    packet.read.position.messagePosition = reader.messagePosition;
    packet.conference.messagePosition = reader.messagePosition;

    // Example: going forward past a read last message of 40, position 41 has no block, and false
    // is returned.
    const std::int64_t block =
        reader.conferenceIndex ? reader.conferenceIndex->BlockNumber(reader.messagePosition) : 0;
    std::optional<MessageHeader> header;
    if (block > 0 && reader.messageFile) header = reader.messageFile->ReadHeader(block);
    // An entry past the end, or one whose header block the message file does
    // not hold, ends the conference.
    if (block <= 0 || !header) return false;
    reader.readerCurrentBlock = block;
    reader.header = *header;
    ApplyConferenceNumber(reader.header, packet.data.conferenceNumbering);

    // showAsIs shows this exact message once, with no skipping; clearing it lets the next load
    // skip again.
    if (reader.showAsIs) {
      reader.showAsIs = false;
      return true;
    }
    // Read messages are passed over only while skipReadOnEntry is set. Example, forward: 3 and 4
    // read, start at 3, then 4, then 5 is shown.
    if (packet.conference.skipReadOnEntry && IsMessageRead(packet.read, packet.conference.slot, reader.messagePosition)) {
      if (reader.fromEndMode) {
        // From the end the walk goes back; once it passes 1, message 1 is shown even though read.
        if (--reader.messagePosition > 0) continue;
        reader.messagePosition = 1;
        return true;
      }
      if (!reader.backwardMode) {
        ++reader.messagePosition;
        continue;
      }
      // Going backward at position 1 there is nothing further back: backward mode ends and this
      // message is shown.
      if (reader.messagePosition - 1 == 0) {
        reader.messagePosition = 1;
        reader.backwardMode = false;
        return true;
      }
    }
    // A twit match is passed over in the direction of the walk; one reached at position 1 going
    // back is shown, since nothing lies before it.
    if (TwitMatch(reader.header, ctx.twitList)) {
      if (reader.fromEndMode || reader.backwardMode) {
        if (--reader.messagePosition == 0) {
          reader.messagePosition = 1;
          return true;
        }
      } else {
        ++reader.messagePosition;
      }
      continue;
    }
    return true;
  }
}

void ShowLoadedMessage(PacketContext& ctx, ReaderState& reader, bool tone) {
  PacketSession& packet = ctx.packet;
  // The position shown may differ from the one loading started at.
  packet.conference.messagePosition = reader.messagePosition;
  DrawStatusLine(ctx);
  // The tone sounds only when asked, when beeping is on, and when To equals the packet's user
  // name, both trimmed.
  if (tone && ctx.settings.BeepOn() && TrimText(reader.header.to) == TrimText(packet.data.control.UserName()))
    ctx.con.Tone(kToneHz, kToneTicks);
  reader.routeLine.clear();
  // The blocks the message really takes: some boards write wrong counts.
  reader.readerCurrentBlockCount =
      reader.messageFile ? MessageBlockCount(*reader.messageFile, reader.readerCurrentBlock, BlockCountOf(reader.header))
                         : BlockCountOf(reader.header);
  // The message before is let go first: two of them need not fit at once.
  reader.messageLines.clear();
  reader.screenRows = {};
  reader.messageLines = MessageText::FromText(
      reader.messageFile ? reader.messageFile->ReadText(reader.readerCurrentBlock, reader.readerCurrentBlockCount)
                         : std::string());
  ApplyMessageExtensions(ctx, reader);
  FitTextWindow(ctx, reader);
  reader.screenRows = IndexScreenRows(reader.ShownLines(), reader.textWidth);
  // The header rows show the whole values, known only now.
  DrawHeader(ctx, reader);
  reader.routeLine = RouteLineOf(reader.messageLines);
  // Read messages are skipped only until a message has been shown.
  packet.conference.skipReadOnEntry = false;
}

bool FitTextWindow(PacketContext& ctx, ReaderState& reader) {
  const Console& con = ctx.con;
  const int rows = TextRowsOf(con.Rows());
  const auto width = static_cast<std::size_t>(ctx.settings.TextWidth(con.Cols() - 2));
  if (rows == reader.textRows && width == reader.textWidth) return false;
  const bool widthChanged = width != reader.textWidth;
  reader.textRows = rows;
  reader.pageStep = rows - 1;
  if (widthChanged) {
    reader.textWidth = width;
    // The rows are counted again at the new width: the first line of the
    // page stays the first line in view.
    if (!reader.ShownLines().empty()) {
      const int kept = reader.topLine;
      const std::size_t before = reader.screenRows.rowCount;
      reader.screenRows = IndexScreenRows(reader.ShownLines(), width);
      if (before > 0 && kept > 1)
        reader.topLine = static_cast<int>(static_cast<std::int64_t>(kept - 1) *
                                          static_cast<std::int64_t>(reader.screenRows.rowCount) /
                                          static_cast<std::int64_t>(before)) + 1;
    }
  }
  // Example: 100 rows with a step of 17 give a last top line of 83; fewer rows than a page give 1.
  reader.lastTopLine = std::max(1, reader.ScreenLineCount() - reader.pageStep);
  reader.topLine = std::clamp(reader.topLine, 1, reader.lastTopLine);
  reader.atEnd = reader.atEnd && reader.topLine >= reader.lastTopLine;
  // Locate's mark is of rows of the old width.
  if (widthChanged) reader.hitRow = 0;
  return true;
}

void DrawMessageScreen(PacketContext& ctx, ReaderState& reader) {
  FitTextWindow(ctx, reader);
  DrawFrame(ctx);
  DrawStatusLine(ctx);
  DrawHeader(ctx, reader);
}

// A topLine below 1 draws an empty window.
void DrawPage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const Settings& s = ctx.settings;
  const PacketSession& packet = ctx.packet;
  con.MouseHide();
  const int lineCount = reader.ScreenLineCount();
  reader.lastTopLine = std::max(1, lineCount - reader.pageStep);
  std::vector<ScreenLine> page =
      reader.topLine >= 1 ? ScreenRowsAt(reader.ShownLines(), reader.screenRows,
                                         static_cast<std::size_t>(reader.topLine - 1),
                                         static_cast<std::size_t>(reader.textRows), reader.textWidth)
                          : std::vector<ScreenLine>();
  // The rows are blank-filled across the window, also where a capped wrap
  // width leaves them narrower.
  const auto windowWidth = static_cast<std::size_t>(std::max(con.Cols() - 2, 1));
  for (int row = kFirstTextRow; row < kFirstTextRow + reader.textRows; ++row) {
    const auto shownRow = static_cast<std::size_t>(row - kFirstTextRow);
    std::string text;
    bool quote = false;
    if (shownRow < page.size()) {
      text = std::move(page[shownRow].text);
      quote = page[shownRow].quote;
    }
    text.resize(windowWidth, ' ');
    con.PrintAt(text, row, 2, quote ? HighliteAttr(s) : s.attr.msg);
    // Locate's hit, in the message colours reversed.
    const int width = static_cast<int>(windowWidth);
    // hitRow counts screen lines from 1, as topLine does. The window starts at screen column 2,
    // hence 1 + hitColumn. Example: width 78, hitColumn 75 and hitLength 10 draw 4 cells.
    if (reader.hitRow == reader.topLine + static_cast<int>(shownRow) && reader.hitColumn >= 1 &&
        reader.hitColumn <= width) {
      const int length = std::min(reader.hitLength, width - reader.hitColumn + 1);
      const int a = s.attr.msg;
      // The low three bits of foreground and background swap, so 0x17 becomes 0x71; the bright and
      // blink bits are dropped.
      con.PrintAt(text.substr(static_cast<std::size_t>(reader.hitColumn - 1), static_cast<std::size_t>(length)), row,
                  1 + reader.hitColumn, ((a & 0x07) << 4) | ((a >> 4) & 0x07));
    }
  }
  const int more = MoreAttr(s);
  // The rule under the label is drawn again first: a shorter label must not
  // leave the end of a longer one.
  const int shift = con.Cols() - kScreenCols;
  const int ruleRow = con.Rows() - 1;
  const std::string label = LineLabel(reader.topLine, lineCount, reader.textRows);
  const int labelColumn = kLineLabelEnd + shift - static_cast<int>(label.size()) + 1;
  con.PrintAt(kRule.substr(0, static_cast<std::size_t>(std::max(labelColumn - kLineLabelRoomStart, 0))), 5,
              kLineLabelRoomStart, more);
  con.PrintAt(label + "\xC4\xC4\xC4", 5, labelColumn, more);
  // [More] shows while a later page exists, that is while topLine < lineCount - pageStep.
  con.PrintAt(reader.topLine < lineCount - reader.pageStep ? "[More]" : std::string(6, '\xC4'), ruleRow, 70 + shift,
              more);

  const bool replies = packet.conference.IsReplies();
  // In the Replies conference the slot is the message's own position; elsewhere it is the next
  // reply's, replyCount + 1.
  const int replyNumber = replies ? reader.messagePosition : packet.replies.store.replyCount + 1;
  const auto slot = static_cast<std::size_t>(replyNumber);
  if (replyNumber >= 1 && slot < packet.replies.attachments.size() && !packet.replies.attachments[slot].Empty())
    con.PrintAt("[File Attached : " + packet.replies.attachments[slot].name + "]", ruleRow, 2, more);
  else
    con.PrintAt(std::string(40, '\xC4'), ruleRow, 1, more);
}

// The position is reset even when the slot has no flags; only then are the bits and the marker
// left alone.
void LeaveConference(PacketContext& ctx, ReaderState& reader) {
  PacketSession& packet = ctx.packet;
  reader.messagePosition = 1;
  packet.conference.messagePosition = 1;
  std::string* flags = SlotFlags(packet.read, packet.conference.slot);
  if (!flags) return;
  // Visited is set. All-read is set or cleared by AllMessagesRead over reader.messageCount, and
  // the list marker follows it.
  SetBit(*flags, kVisitedBit, 1);
  char marker = kVisitedMarker;
  const bool allRead = AllMessagesRead(packet.read, packet.conference.slot, reader.messageCount);
  SetBit(*flags, kAllReadBit, allRead ? 1 : 0);
  if (allRead) marker = kAllReadMarker;
  // packet.list.position counts entries from 1; an out-of-range value leaves the list as it is.
  const auto entry = static_cast<std::size_t>(packet.list.position);
  if (entry >= 1 && entry <= packet.list.entries.size()) SetEntryMarker(packet.list.entries[entry - 1], marker);
}

void EndOfConference(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  reader.messagePosition = 1;
  con.Locate(11, 1);
  MsgBox(con, ctx.msgBox, "Last message in conference has been read, moving to next conference....", 36,
         ctx.popupColours);
  con.Flush();
  con.Delay(kEndNoticeTicks);
  MsgBox(con, ctx.msgBox, "", 36, ctx.popupColours);
  LeaveConference(ctx, reader);
}

std::string LineLabel(int topLine, std::int64_t rowCount, int textRows) {
  const std::int64_t shownTo = std::min<std::int64_t>(rowCount, topLine + textRows - 1);
  const std::int64_t percent = rowCount <= 0 ? 100 : shownTo * 100 / rowCount;
  return "[Line " + std::to_string(topLine) + "/" + std::to_string(rowCount) + " " + std::to_string(percent) + "%]";
}

}  // namespace tw
