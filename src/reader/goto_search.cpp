// Goto and Locate: the two reader commands that move to another message of
// the open conference by number or by a text search.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/strings.h"
#include "qwk/message_header.h"
#include "qwk/message_scan.h"
#include "reader/goto_search.h"
#include "ui/field_window.h"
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

// The search's containment rule (FindWild's): "?" stands for any character
// and letters compare without regard to case. An empty search text matches
// at once. The header fields are tested as they stand in the block.
bool HeaderMatches(std::span<const std::uint8_t, kBlockSize> header, const WildSearch& search) {
  const char* bytes = reinterpret_cast<const char*>(header.data());
  for (const std::size_t at : {kToAt, kFromAt, kSubjectAt})
    if (search.In(std::string_view(bytes + at, kNameWidth))) return true;
  return false;
}

}  // namespace

void GotoMessage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const int boxText = ctx.settings.attr.boxText;
  const std::string count = std::to_string(reader.messageCount);
  const std::string prompt = "Goto message number (1 - " + count + ") :";
  // The field takes every digit of the count; the window grows to the right
  // for a wide count so that its frame stays whole, and moves left only when
  // the screen ends.
  const int fieldWidth = std::max(kGotoFieldWidth, static_cast<int>(count.size()));
  const int shift = kGotoTextCol - kGotoLeft;
  int left = kGotoLeft;
  int right = std::max(kGotoRight, left + shift + static_cast<int>(prompt.size()) + 1 + fieldWidth);
  if (right > kScreenColumns) {
    left = std::max(1, left - (right - kScreenColumns));
    right = kScreenColumns;
  }
  ctx.windows.Window(con, kGotoWindow, WindowManager::kOpen, 11, left, 15, right, ctx.settings.attr.box);
  con.PrintAt(prompt, 13, left + shift, boxText);
  std::string field;
  int fieldExit = kFieldNext;
  con.Locate(13, left + shift + static_cast<int>(prompt.size()) + 1);
  TextIn(con, field, fieldWidth, true, true, fieldExit, boxText);
  ctx.windows.Window(con, kGotoWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
  if (fieldExit == kFieldCancel) return;
  // Anything that is not a position of the conference is ignored quietly.
  const std::int64_t wanted = ReadNumberField(field);
  if (wanted > 0 && wanted <= reader.messageCount) reader.messagePosition = static_cast<int>(wanted);
}

void LocateMessage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const int box = ctx.settings.attr.box;
  const int boxText = ctx.settings.attr.boxText;
  OpenFieldWindow(con, ctx.windows, kLocateWindow, box);
  con.PrintAt("Search for:", 13, 22, boxText);
  int fieldExit = kFieldNext;
  con.Locate(13, 34);
  TextIn(con, ctx.memory.searchText, 20, false, false, fieldExit, boxText);
  con.PrintAt("Searching", 14, 33, boxText);
  auto close = [&] { ctx.windows.Window(con, kLocateWindow, WindowManager::kClose, 0, 0, 0, 0, 0); };
  if (fieldExit == kFieldCancel || !reader.conferenceIndex || !reader.messageFile) {
    close();
    return;
  }

  IndexFile& index = *reader.conferenceIndex;
  // Forward through the file, each message a view of one large read.
  MessageWindow messages(*reader.messageFile, 8, true);
  const WildSearch search(ctx.memory.searchText);
  static constexpr char kActivity[4] = {'|', '/', static_cast<char>(0xC4), '\\'};
  int activity = 0;
  const int remembered = reader.messagePosition;
  int position = remembered;
  while (index.BlockNumber(position) != 0) {
    ++position;
    activity = (activity + 1) % 4;
    con.PrintAt(std::string_view(&kActivity[activity], 1), 14, 43, boxText);
    const std::int32_t block = index.BlockNumber(position);
    if (block == 0) {
      // The end of the conference: no wrap-around to its start.
      reader.messagePosition = remembered;
      con.PlayTune(tune::kNotFound);
      close();
      return;
    }
    const std::optional<MessageWindow::View> message = messages.Read(block);
    if (!message) continue;
    if (HeaderMatches(message->header, search)) break;
    // The text is searched with one space in front of it.
    if (search.In(' ', message->text)) break;
  }
  reader.messagePosition = position;
  close();
}

}  // namespace tw
