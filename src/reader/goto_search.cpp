// Goto and Locate: the two reader commands that move to another message of
// the open conference by number or by a text search.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/strings.h"
#include "qwk/message_header.h"
#include "reader/message_extensions.h"
#include "qwk/message_scan.h"
#include "reader/goto_search.h"
#include "reader/message_match.h"
#include "reader/message_display.h"
#include "reader/screen_lines.h"
#include "ui/field_window.h"
#include "ui/msg_box.h"
#include "ui/text_in.h"

namespace tw {

namespace {

constexpr int kGotoWindow = 4;
// The Goto window as it stands for counts of up to three digits: columns 20
// to 60, the prompt from column 23, a field of five digits.
constexpr int kGotoLeft = 20;
constexpr int kGotoRight = 60;
constexpr int kGotoTextCol = 23;
constexpr int kGotoFieldWidth = 5;
constexpr int kScreenColumns = 80;
constexpr int kLocateWindow = 1;
// Rows of the text window taken at a time while a message is searched.
constexpr std::size_t kRowsPerLook = 256;
// How long "No more matches" stays up.
constexpr int kNoMoreTicks = 18;

// Marks the first hit in the text window's rows from row from (1-based) on:
// reader.hitRow and the rest, with the page moved so that the row is in view.
bool MarkFirstHit(ReaderState& reader, const std::string& pattern, int from) {
  const MessageText& lines = reader.ShownLines();
  const std::size_t rows = reader.screenRows.rowCount;
  for (auto first = static_cast<std::size_t>(std::max(from, 1) - 1); first < rows; first += kRowsPerLook) {
    const std::vector<ScreenLine> chunk = ScreenRowsAt(lines, reader.screenRows, first, kRowsPerLook, reader.textWidth);
    for (std::size_t k = 0; k < chunk.size(); ++k) {
      const int at = FindWild(1, chunk[k].text, pattern);
      if (at == 0) continue;
      reader.hitRow = static_cast<int>(first + k) + 1;
      reader.hitColumn = at;
      reader.hitLength = static_cast<int>(pattern.size());
      const int lastTop = std::max(1, static_cast<int>(rows) - reader.pageStep);
      reader.topLine = std::min(reader.hitRow, lastTop);
      reader.atEnd = reader.topLine >= lastTop && lastTop > 1;
      return true;
    }
    if (chunk.empty()) break;
  }
  return false;
}

}  // namespace

void ShowSearchEnd(PacketContext& ctx, std::string_view text) {
  Console& con = ctx.con;
  con.Locate(11, 1);
  MsgBox(con, ctx.msgBox, text, 20, ctx.popupColours);
  con.PlayTune(tune::kNotFound);
  con.Flush();
  con.Delay(kNoMoreTicks);
  MsgBox(con, ctx.msgBox, "", 20, ctx.popupColours);
}

void MarkLocateHit(PacketContext& ctx, ReaderState& reader) {
  reader.hitRow = 0;
  if (!reader.locatePending) return;
  reader.locatePending = false;
  if (!ctx.memory.searchText.empty()) MarkFirstHit(reader, ctx.memory.searchText, 1);
}

void GotoMessage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const int boxText = ctx.settings.attr.boxText;
  const std::string count = std::to_string(reader.messageCount);
  const std::string prompt = "Goto message number (1 - " + count + ") :";
  // The field takes every digit of the count; the window grows to the right
  // for a wide count so that its frame stays whole, and moves left only when
  // the screen ends.
  // On a larger screen the window is centred as on 80 x 25.
  const int rowShift = PopupRowShift(con);
  const int screenColumns = kScreenColumns + PopupColumnShift(con);
  const int fieldWidth = std::max(kGotoFieldWidth, static_cast<int>(count.size()));
  const int shift = kGotoTextCol - kGotoLeft;
  int left = kGotoLeft + PopupColumnShift(con);
  int right = std::max(kGotoRight + PopupColumnShift(con), left + shift + static_cast<int>(prompt.size()) + 1 + fieldWidth);
  if (right > screenColumns) {
    left = std::max(1, left - (right - screenColumns));
    right = screenColumns;
  }
  ctx.windows.Window(con, kGotoWindow, WindowManager::kOpen, 11 + rowShift, left, 15 + rowShift, right,
                     ctx.settings.attr.box);
  con.PrintAt(prompt, 13 + rowShift, left + shift, boxText);
  std::string field;
  int fieldExit = kFieldNext;
  con.Locate(13 + rowShift, left + shift + static_cast<int>(prompt.size()) + 1);
  TextIn(con, field, fieldWidth, true, true, fieldExit, boxText);
  ctx.windows.Window(con, kGotoWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
  if (fieldExit == kFieldCancel) return;
  // Anything that is not a position of the conference is ignored quietly.
  const std::int64_t wanted = ReadNumberField(field);
  if (wanted > 0 && wanted <= reader.messageCount) reader.messagePosition = static_cast<int>(wanted);
}

bool LocateMessage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const int box = ctx.settings.attr.box;
  const int boxText = ctx.settings.attr.boxText;
  OpenFieldWindow(con, ctx.windows, kLocateWindow, box);
  const int r = PopupRowShift(con), c = PopupColumnShift(con);
  con.PrintAt("Search for:", 13 + r, 22 + c, boxText);
  int fieldExit = kFieldNext;
  con.Locate(13 + r, 34 + c);
  TextIn(con, ctx.memory.searchText, 20, false, false, fieldExit, boxText);
  con.PrintAt("Searching", 14 + r, 33 + c, boxText);
  auto close = [&] { ctx.windows.Window(con, kLocateWindow, WindowManager::kClose, 0, 0, 0, 0, 0); };
  if (fieldExit == kFieldCancel || !reader.conferenceIndex || !reader.messageFile) {
    close();
    return false;
  }
  // The message on screen first: the rows from the last hit on, or from the
  // top of the page, so that a hit past the shown page is not skipped. An
  // empty text moves to the next message, as it always did.
  const std::string& text = ctx.memory.searchText;
  if (!text.empty()) {
    const int from = reader.hitRow > 0 ? reader.hitRow + 1 : reader.topLine;
    if (MarkFirstHit(reader, text, from)) {
      close();
      return false;
    }
  }

  IndexFile& index = *reader.conferenceIndex;
  // Forward through the file, each message a view of one large read.
  MessageWindow messages(*reader.messageFile, 8, true);
  const WildSearch search(ctx.memory.searchText);
  static constexpr char kActivity[4] = {'|', '/', static_cast<char>(0xC4), '\\'};
  int activity = 0;
  const int remembered = reader.messagePosition;
  int position = remembered;
  const HeadersDat* headersDat = ctx.packet.conference.IsReplies() ? nullptr : &PacketHeadersDat(ctx);
  while (index.BlockNumber(position) != 0) {
    ++position;
    activity = (activity + 1) % 4;
    con.PrintAt(std::string_view(&kActivity[activity], 1), 14 + r, 43 + c, boxText);
    const std::int32_t block = index.BlockNumber(position);
    if (block == 0) {
      // The end of the conference: no wrap-around to its start.
      reader.messagePosition = remembered;
      close();
      ShowSearchEnd(ctx, "No more matches");
      return false;
    }
    const std::optional<MessageWindow::View> message = messages.Read(block);
    if (!message) continue;
    const ExtendedHeader* whole = headersDat ? headersDat->Find(HeaderOffset(block)) : nullptr;
    if (MessageMatches(message->header, whole, message->text, search)) break;
  }
  reader.messagePosition = position;
  reader.locatePending = true;
  close();
  return true;
}

}  // namespace tw
