/*
 * Turns keys, mouse buttons and the F1 menu into reader commands and runs them against the reader
 * state. WaitForCommand polls the mouse and the keyboard. The right button picks the conference
 * list or the menu by screen half, the left button goes through MouseCommand's areas, and keys go
 * through KeyCommand. Run changes ReaderState and returns the CommandOutcome that ReadConference
 * acts on, or nullopt to keep waiting. Short waits for a held button keep one press from counting
 * as two commands.
 */
#include "reader/reader_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/configure_command.h"
#include "ui/shell_command.h"
#include "files/run_command.h"
#include "text/strings.h"
#include "reader/message_display.h"
#include "output/print_save.h"
#include "session/read_marks.h"
#include "reader/attached_file.h"
#include "reader/conference_entries.h"
#include "reader/goto_search.h"
#include "reader/shared_read_marks.h"
#include "reader/side_screens.h"
#include "reply/index_list.h"
#include "reply/compose_reply.h"
#include "reply/kill_reply.h"
#include "reply/steal_tagline.h"
#include "ui/memory_report.h"
#include "ui/msg_box.h"
#include "ui/vert_menu.h"

namespace tw {

namespace {

// kNone is what unknown keys, empty clicks and a cancelled menu become; Run ignores it.
enum class Command {
  kNone,
  kNextPage,  // Enter, Space
  kNext,      // +
  kPrevious,  // -
  kLocate,
  kGoto,
  kBulletins,
  kNewFiles,
  kNews,
  kWelcome,
  kGoodbye,
  kStealTagline,
  kPrint,
  kSave,
  kIndex,
  kKill,
  kReply,
  kEnterMessage,
  kMark,
  kReturnToMark,
  kAnsiView,
  kExit,
  kConferences,
  kFirst,
  kLast,
  kMemory,
  kShell,
  kConfigure,
  kMenu,
  kPageUp,
  kPageDown,
  kLineDown,
  kLineUp,
  kTop,
  kBottom,
};

// Delay after a right-button press before the mouse is hidden and the command runs.
constexpr int kClickWaitTicks = 3;
// Longest wait, in con.Timer() units, for a held button to be let go.
constexpr double kHeldButtonWait = 0.2;
// Tone for Kill outside the Replies conference.
constexpr int kKillToneHz = 1500;
constexpr int kKillToneTicks = 2;

// Negative keys are extended scan codes. Enter, Space and Esc are tested before letters are
// uppercased, so 'l' and 'L' both give kLocate; anything else gives kNone.
Command KeyCommand(int key) {
  if (key < 0) {
    switch (-key) {
      case scan::kHome: return Command::kFirst;
      case scan::kEnd: return Command::kLast;
      case scan::kF10: return Command::kMemory;
      case scan::kAltL: return Command::kShell;
      case scan::kAltC: return Command::kConfigure;
      case scan::kF1: return Command::kMenu;
      case scan::kPgUp: return Command::kPageUp;
      case scan::kPgDn: return Command::kPageDown;
      case scan::kDown: return Command::kLineDown;
      case scan::kUp: return Command::kLineUp;
      case scan::kCtrlHome: return Command::kTop;
      case scan::kCtrlEnd: return Command::kBottom;
      default: return Command::kNone;
    }
  }
  if (key == kEnter || key == kSpace) return Command::kNextPage;
  // Esc and 'C' both leave for the conference list.
  if (key == kEscape) return Command::kConferences;
  key = AsciiUpper(key);
  switch (key) {
    case '+': return Command::kNext;
    case '-': return Command::kPrevious;
    case 'L': return Command::kLocate;
    case 'G': return Command::kGoto;
    case 'B': return Command::kBulletins;
    case 'F': return Command::kNewFiles;
    case 'N': return Command::kNews;
    case 'W': return Command::kWelcome;
    case 'Y': return Command::kGoodbye;
    case 'T': return Command::kStealTagline;
    case 'P': return Command::kPrint;
    case 'S': return Command::kSave;
    case 'I': return Command::kIndex;
    case 'K': return Command::kKill;
    case 'R': return Command::kReply;
    case 'E': return Command::kEnterMessage;
    case 'M': return Command::kMark;
    case 'Z': return Command::kReturnToMark;
    case 'A': return Command::kAnsiView;
    case 'X': return Command::kExit;
    case 'C': return Command::kConferences;
    default: return Command::kNone;
  }
}

// The left-button areas, tested in this order, as laid out on 80 x 25; on a
// larger screen the labels keep to the right end, the rule and the status
// line to the bottom, and the halves of the text window grow with it.
Command MouseCommand(const Console& con, int row, int col) {
  // Inclusive row and column bounds on the 80 x 25 layout.
  struct Area {
    int top, bottom, left, right;
    Command command;
  };
  // The first area that holds the cell wins, e.g. row 2, columns 12 to 37 give Reply only because
  // no earlier area covers them. Rows 7 to 14 page up, rows 15 to 23 page down, and row 6 has no
  // area.
  static constexpr std::array<Area, 15> kAreas{{
      {1, 1, 78, 80, Command::kNext},
      {2, 2, 78, 80, Command::kPrevious},
      {3, 3, 75, 77, Command::kIndex},
      {4, 4, 75, 77, Command::kEnterMessage},
      {5, 5, 1, 80, Command::kLineUp},
      {24, 24, 1, 80, Command::kLineDown},
      {25, 25, 1, 40, Command::kPrevious},
      {25, 25, 41, 80, Command::kNext},
      {1, 1, 75, 77, Command::kReply},
      {2, 2, 75, 77, Command::kGoto},
      {3, 3, 78, 80, Command::kFirst},
      {4, 4, 78, 80, Command::kLast},
      {15, 23, 1, 80, Command::kNextPage},
      {7, 14, 1, 80, Command::kPageUp},
      {2, 2, 12, 37, Command::kReply},
  }};
  // e.g. a 50-row, 100-column screen gives 25 extra rows and 20 extra columns.
  const int extraRows = con.Rows() - kScreenRows;
  const int extraCols = con.Cols() - kScreenCols;
  // Rows and columns of the 80 x 25 layout the cell stands for.
  int r = row;
  // The bottom two rows keep their meaning: on 50 rows, row 49 maps to 24 (line down) and row 50
  // to 25.
  if (row >= con.Rows() - 1) {
    r = row - extraRows;
  } else if (row >= 7) {
    // On 50 rows middle is 14 + 12 = 26, so rows 7 to 26 map to 7 (page up) and 27 to 48 map to 15
    // (next page).
    const int middle = 14 + extraRows / 2;  // the last row of the upper half
    r = row <= middle ? 7 : 15;
  }
  int c = col;
  // The labels at the right end are shifted back, e.g. on 100 columns, row 1, column 97 maps to 77
  // (Reply). Column 90 maps to 74, which no area covers.
  if (r <= 4 && col > kScreenCols - 6 + extraCols) c = col - extraCols;
  else if (r <= 4 && col > kScreenCols - 6) c = kScreenCols - 6;  // between the header and its labels
  else if (r >= 5 && r != 25) c = std::min(col, kScreenCols);
  else if (r == 25) c = col * 2 <= con.Cols() ? 1 : kScreenCols;
  for (const Area& a : kAreas)
    if (r >= a.top && r <= a.bottom && c >= a.left && c <= a.right) return a.command;
  return Command::kNone;
}

// The command menu's items, with the command each one runs.
struct MenuItem {
  const char* text;
  Command command;
};
// Menu rows in order; the 1-based item number chosen, minus 1, indexes this table.
constexpr std::array<MenuItem, 18> kMenuItems{{
    {"Reply (edit) ", Command::kReply},
    {"Kill reply   ", Command::kKill},
    {"Enter message", Command::kEnterMessage},
    {"Print        ", Command::kPrint},
    {"Save         ", Command::kSave},
    {"Index        ", Command::kIndex},
    {"sTeal tagline", Command::kStealTagline},
    {"Goto         ", Command::kGoto},
    {"Files        ", Command::kNewFiles},
    {"Bulletins    ", Command::kBulletins},
    {"News         ", Command::kNews},
    {"Welcome      ", Command::kWelcome},
    {"good-bYe     ", Command::kGoodbye},
    {"Conferences  ", Command::kConferences},
    {"eXit         ", Command::kExit},
    {"configure    ", Command::kConfigure},
    {"shell        ", Command::kShell},
    {"Locate       ", Command::kLocate},
}};

// VertMenu is called until it reports finished, then once more in close mode to take the menu
// down. Esc or an out-of-range item gives kNone.
Command CommandMenu(PacketContext& ctx) {
  Console& con = ctx.con;
  std::array<std::string, kMenuItems.size()> items;
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = kMenuItems[i].text;
  PopupColours colours = ctx.popupColours;
  colours.frame = colours.text = ctx.settings.attr.helpPopup;
  VertMenuState state;
  int current = 1;
  int rowLimit = 22;
  std::string key;
  MenuMode mode = kMenuOpen;
  // At the right end of a wider screen too, as on 80 columns.
  con.Locate(6, 60 + con.Cols() - kScreenCols);
  while (mode != kMenuFinished) VertMenu(con, state, items, current, 13, rowLimit, key, mode, colours);
  // The end key is taken before the closing call, which is passed the same key string.
  const std::string endKey = key;
  mode = kMenuClose;
  VertMenu(con, state, items, current, 13, rowLimit, key, mode, colours);
  if (endKey == kEscapeKey || current < 1 || current > static_cast<int>(kMenuItems.size())) return Command::kNone;
  return kMenuItems[static_cast<std::size_t>(current - 1)].command;
}

// Nothing changes if the configure command returns false. Otherwise the settings are read again
// from the file, but the packet's directories and sort order are put back.
void Configure(PacketContext& ctx) {
  Settings& settings = ctx.settings;
  SettingsContext settingsContext{ctx.con, ctx.files, ctx.commands, ctx.windows};
  if (!RunConfigureCommand(settingsContext, ctx.msgBox, ctx.popupColours, ctx.settingsFile)) return;
  ctx.con.MouseShow();
  // The open packet keeps its directories and its sort order until the
  // next start.
  const std::string qwkDir = settings.qwkDir, replyDir = settings.replyDir;
  const std::string messageSort = settings.messageSort;
  ReadSettings(settings, settingsContext, ctx.settingsFile);
  settings.qwkDir = qwkDir;
  settings.replyDir = replyDir;
  settings.messageSort = messageSort;
}

// The commands carried out by the other screens of the reader.
std::optional<CommandOutcome> OtherScreen(PacketContext& ctx, ReaderState& reader, Command command) {
  switch (command) {
    case Command::kLocate:
      return LocateMessage(ctx, reader) ? CommandOutcome::kShow : CommandOutcome::kRedraw;
    case Command::kGoto:
      GotoMessage(ctx, reader);
      return CommandOutcome::kShow;
    case Command::kIndex:
      ShowIndexList(ctx, reader);
      return CommandOutcome::kShow;
    case Command::kBulletins:
      ShowBulletins(ctx);
      break;
    case Command::kNewFiles:
      ShowNewFiles(ctx);
      break;
    case Command::kNews:
      ShowNews(ctx);
      break;
    case Command::kWelcome:
      ShowWelcome(ctx);
      break;
    case Command::kGoodbye:
      ShowGoodbye(ctx);
      break;
    case Command::kPrint:
      PrintMessage(ctx, reader);
      break;
    case Command::kSave:
      SaveMessage(ctx, reader);
      break;
    case Command::kAnsiView:
      AnsiView(ctx, reader);
      break;
    default:
      return std::nullopt;
  }
  return CommandOutcome::kPage;
}

// Reply and Enter message: the composer on the message on screen. Reply in
// the Replies conference edits the stored reply and shows it again where it
// was; the reader then opens the files the composer closed.
CommandOutcome AnswerMessage(PacketContext& ctx, ReaderState& reader, bool newMessage) {
  // Starts from the message's header, with the whole names and subject swapped in.
  ComposeState state;
  state.header = reader.header;
  // The form starts from the whole names and subject where the message has
  // longer ones than its header (the reply's subject is made from the whole
  // one); the header fields themselves otherwise.
  state.header.to = reader.WholeTo();
  state.header.from = reader.WholeFrom();
  state.header.subject = reader.WholeSubject();
  state.conferenceName = ctx.packet.conference.name;
  if (newMessage) {
    state.mode = ComposeMode::NewMessage;
    // A new message gets a blank number, kMessageNumberWidth spaces wide.
    state.header.messageNumber = std::string(kMessageNumberWidth, ' ');
  } else {
    // In Replies the stored reply is edited; elsewhere a quoted reply is made, with ReplySubject
    // applied when AddReOn is set.
    state.mode = ctx.packet.conference.IsReplies() ? ComposeMode::EditReply : ComposeMode::QuotedReply;
    if (state.mode == ComposeMode::QuotedReply && ctx.settings.AddReOn())
      state.header.subject = ReplySubject(state.header.subject);
  }
  // The form shows the name of the conference the message belongs to (in
  // the Replies conference the open entry's name is not a conference's).
  const ConferenceTable& table = ctx.packet.data.control.conferenceTable;
  // Looks up the header's conference number; without a match the open conference's name stays.
  for (std::size_t i = 0; i < table.conferenceNumbers.size() && i < table.conferenceNames.size(); ++i)
    if (table.conferenceNumbers[i] == state.header.conferenceNumber) {
      state.conferenceName = table.FullName(i);
      break;
    }
  // ComposeReply is given the reader, so the position is saved and put back around it.
  const int remembered = reader.messagePosition;
  const bool stored = ComposeReply(ctx, state, &reader, SeededTaglineDraw(ctx.con.clock().Ticks()));
  reader.messagePosition = remembered;
  if (state.mode == ComposeMode::EditReply) {
    // The edited reply comes back where the user was reading it.
    reader.keptTopLine = reader.topLine;
    if (stored) {
      reader.showAsIs = true;
      RewriteReplyList(ctx);
    }
  }
  // The composer may close the conference files; if they cannot be reopened, the reader goes back
  // to the conference list.
  if (!reader.conferenceIndex && !OpenConferenceFiles(ctx, reader)) return CommandOutcome::kConferences;
  return CommandOutcome::kShow;
}

// Runs a command; nullopt: nothing changed, keep waiting.
std::optional<CommandOutcome> Run(PacketContext& ctx, ReaderState& reader, Command command) {
  // Every command but kNone, Memory, Shell and Configure ends the backward and from-end modes;
  // Previous and Last then set their own.
  switch (command) {
    case Command::kNone:
    case Command::kMemory:
    case Command::kShell:
    case Command::kConfigure:
      break;
    default:
      reader.backwardMode = false;
      reader.fromEndMode = false;
  }
  switch (command) {
    case Command::kNone:
      return std::nullopt;
    case Command::kNextPage:
      // Advances to the next message when the text fits one page (lastTopLine 1) or the end was
      // reached. Otherwise it scrolls, e.g. lastTopLine 30 and pageStep 20: 1 to 21, then 41 sets
      // atEnd, then the next press moves on.
      if (reader.lastTopLine == 1 || reader.atEnd) {
        reader.atEnd = false;
        MarkReadEverywhere(ctx, reader);
        ++reader.messagePosition;
        return CommandOutcome::kShow;
      }
      reader.topLine += reader.pageStep;
      if (reader.topLine > reader.lastTopLine) reader.atEnd = true;
      return CommandOutcome::kRedraw;
    case Command::kNext:
      MarkReadEverywhere(ctx, reader);
      ++reader.messagePosition;
      return CommandOutcome::kShow;
    case Command::kPrevious:
      reader.backwardMode = true;
      reader.fromEndMode = false;
      // At the first message only backwardMode changes.
      if (reader.messagePosition <= 1) return std::nullopt;
      --reader.messagePosition;
      return CommandOutcome::kShow;
    case Command::kLocate:
    case Command::kGoto:
    case Command::kBulletins:
    case Command::kNewFiles:
    case Command::kNews:
    case Command::kWelcome:
    case Command::kGoodbye:
    case Command::kPrint:
    case Command::kSave:
    case Command::kIndex:
    case Command::kAnsiView:
      return OtherScreen(ctx, reader, command);
    case Command::kStealTagline:
      StealTagline(ctx, reader);
      return CommandOutcome::kPage;
    case Command::kReply:
    case Command::kEnterMessage:
      return AnswerMessage(ctx, reader, command == Command::kEnterMessage);
    case Command::kKill: {
      if (!ctx.packet.conference.IsReplies()) {
        ctx.con.Tone(kKillToneHz, kKillToneTicks);
        return std::nullopt;
      }
      const int remembered = reader.messagePosition;
      // KillReply returns the replies left. 0 leaves the conference; a positive count clamps the
      // position, e.g. position 5 with 3 left goes to 3.
      const int left = KillReply(ctx, reader);
      ctx.packet.list.needsRebuild = true;
      if (left == 0) return CommandOutcome::kConferences;
      if (left > 0) reader.messagePosition = std::min(remembered, left);
      if (left > 0) RewriteReplyList(ctx);
      if (!reader.conferenceIndex && !OpenConferenceFiles(ctx, reader)) return CommandOutcome::kConferences;
      reader.showAsIs = true;
      return CommandOutcome::kShow;
    }
    case Command::kMark:
      // Kept in ctx.memory, so the mark outlives the conference; 0 means no mark, and Z then does
      // nothing.
      ctx.memory.markedPosition = reader.messagePosition;
      if (ctx.settings.BeepOn()) ctx.con.PlayTune(tune::kMail);
      return std::nullopt;
    case Command::kReturnToMark:
      if (ctx.memory.markedPosition == 0) return std::nullopt;
      reader.messagePosition = ctx.memory.markedPosition;
      reader.showAsIs = true;
      return CommandOutcome::kShow;
    case Command::kExit:
      return CommandOutcome::kExit;
    case Command::kConferences:
      return CommandOutcome::kConferences;
    case Command::kFirst:
      reader.messagePosition = 1;
      return CommandOutcome::kShow;
    case Command::kLast:
      reader.fromEndMode = true;
      reader.backwardMode = false;
      // The last position is messageCount, at least 1.
      reader.messagePosition = static_cast<int>(std::max<std::int64_t>(1, reader.messageCount));
      return CommandOutcome::kShow;
    case Command::kMemory:
      MemoryReport(ctx.con, ctx.windows, ctx.settings.attr.box, ctx.settings.attr.boxText);
      return CommandOutcome::kShow;
    case Command::kShell:
      RunShell(ctx.con, ctx.files, ctx.commands);
      return CommandOutcome::kShow;
    case Command::kConfigure:
      Configure(ctx);
      return CommandOutcome::kShow;
    case Command::kMenu: {
      const Command chosen = CommandMenu(ctx);
      if (chosen == Command::kNone) return std::nullopt;
      // The chosen command runs through Run as if typed; kMenu is not a menu item, so this
      // recursion does not loop.
      return Run(ctx, reader, chosen);
    }
    case Command::kPageUp:
      reader.topLine = std::max(1, reader.topLine - reader.pageStep);
      return CommandOutcome::kRedraw;
    case Command::kPageDown:
      // Page down moves only when there is more than one page and the top is not past the last top
      // line.
      if (reader.lastTopLine > 1 && reader.topLine <= reader.lastTopLine) {
        reader.topLine += reader.pageStep;
        if (reader.topLine > reader.lastTopLine) reader.atEnd = true;
      }
      return CommandOutcome::kRedraw;
    case Command::kLineDown:
      if (reader.topLine < reader.lastTopLine)
        ++reader.topLine;
      else
        reader.atEnd = true;
      return CommandOutcome::kRedraw;
    case Command::kLineUp:
      if (reader.topLine > 1) {
        --reader.topLine;
        reader.atEnd = false;
      }
      return CommandOutcome::kRedraw;
    case Command::kTop:
      reader.topLine = 1;
      return CommandOutcome::kRedraw;
    case Command::kBottom:
      reader.topLine = reader.lastTopLine;
      reader.atEnd = true;
      return CommandOutcome::kRedraw;
  }
  return std::nullopt;
}

// A button still held from the previous command gets the time of a click
// to be let go once more, counted from when the new page is in view, before
// it counts as held: on a busy machine the release of a click comes late.
void WaitForHeldButton(Console& con) {
  // Returns at once when no button was down at the last reading; Flush puts the new page on screen
  // before the wait starts.
  int row = 0, col = 0, buttons = 0;
  con.LastMouseState(row, col, buttons);
  if (buttons == 0) return;
  con.Flush();
  const double until = con.Timer() + kHeldButtonWait;
  do con.MouseState(row, col, buttons);
  while (buttons != 0 && con.Timer() < until);
}

}  // namespace

// sizeSeen lets a resize during the wait end it with kRedraw, so the page is drawn again.
CommandOutcome WaitForCommand(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const std::uint64_t sizeSeen = con.SizeChanges();
  for (;;) {
    con.MouseShow();
    WaitForHeldButton(con);
    int row = 0, col = 0, buttons = 0;
    Command command = Command::kNone;
    bool recognised = false;
    for (;;) {
      con.MouseState(row, col, buttons);
      // Right button (value 2): a click in the right half, e.g. column 41 of 80 (82 > 80), goes to
      // the conferences; the left half opens the menu.
      if (buttons & 2) {
        con.Delay(kClickWaitTicks);
        con.MouseHide();
        command = col * 2 > con.Cols() ? Command::kConferences : Command::kMenu;
        recognised = true;
        break;
      }
      if (buttons & 1) {
        // A left click outside every area falls through to the keyboard check.
        command = MouseCommand(con, row, col);
        if (command != Command::kNone) {
          con.MouseHide();
          recognised = true;
          break;
        }
      }
      const std::string key = con.ReadKey();
      // The screen took a new size: drawn again at once, on the same page.
      if (key.empty() && con.SizeChanges() != sizeSeen) return CommandOutcome::kRedraw;
      if (!key.empty()) {
        command = KeyCommand(KeyNumber(key));
        recognised = true;
        break;
      }
    }
    if (!recognised) continue;
    // The button behind this command is given up to kHeldButtonWait to be let go, so it does not
    // also start the next command.
    if (buttons != 0) {
      // The button that gave this command is not a new click for the next.
      const double until = con.Timer() + kHeldButtonWait;
      int heldRow = 0, heldCol = 0;
      while (buttons != 0 && con.Timer() < until) con.MouseState(heldRow, heldCol, buttons);
    }
    if (command == Command::kConferences) {
      int now = 0, count = 0, x = 0, y = 0;
      con.MousePresses(2, now, count, x, y);
    }
    // nullopt loops again: the mouse is shown and a new command is waited for.
    if (const std::optional<CommandOutcome> outcome = Run(ctx, reader, command)) return *outcome;
  }
}

}  // namespace tw
