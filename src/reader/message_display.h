#pragma once
// The message display: loading a message of the open conference (passing
// over read and twit messages in the direction the last move went), drawing
// the header and the text page, and handing the conference back to the list.
#include <cstdint>
#include <string>
#include <string_view>

#include "session/packet_context.h"
#include "session/reader_state.h"
#include "reader/screen_lines.h"

namespace tw {

// Rows of the text window on the 80 x 25 screen; paging moves by 17 so one
// line stays in view. A taller screen gives the window every row between the
// header and the status line.
inline constexpr int kTextRows = 18;
inline constexpr int kPageStep = 17;
constexpr int TextRowsOf(int screenRows) { return screenRows - (25 - kTextRows); }

// Opens the conference's index and message file named by the list's
// hand-over; false when either can not be opened.
bool OpenConferenceFiles(PacketContext& ctx, ReaderState& reader);

// Where the reader is, on row 5: "[Line N/TOTAL PCT%]", PCT the share of the
// rows down to the page's last one (rounded down); it ends three cells
// before the row's end, as "[Line N]" did (kLineLabelEnd on 80 columns).
std::string LineLabel(int topLine, std::int64_t rowCount, int textRows = kTextRows);
inline constexpr int kLineLabelEnd = 77;

// "N of M" on row 1 stands between the message number (to column 57) and
// the mouse labels (from column 75): at column 61 as long as it fits, moved
// left for big numbers, and "N/M" when even that does not fit.
inline constexpr int kPositionFirstColumn = 58;
inline constexpr int kPositionLastColumn = 74;
struct PositionCells {
  int column;
  std::string text;
};
PositionCells PositionCellsOf(std::int64_t position, std::int64_t count);
void CloseConferenceFiles(ReaderState& reader);

// Loads the message at messagePosition: draws the empty frame, skips read
// messages (only on entry) and twit matches, reads the header. False when the
// index has no entry there: the conference is finished.
bool LoadMessage(PacketContext& ctx, ReaderState& reader);

// Draws the status line, the header rows and the mouse labels of the loaded
// message and reads its text into messageLines and the window's rows.
// tone: sound the addressee tone when due.
void ShowLoadedMessage(PacketContext& ctx, ReaderState& reader, bool tone);
// Sizes the text window for the screen and the wrap width setting: rows,
// page step, and the rows of the message counted again at a new width (the
// page keeps its place in the text). True when anything changed.
bool FitTextWindow(PacketContext& ctx, ReaderState& reader);
// Draws frame, status line and header again for the message in memory, after
// something covered the screen or the screen took a new size.
void DrawMessageScreen(PacketContext& ctx, ReaderState& reader);
// The text window (the screen lines from topLine), the line number and
// "[More]", the attached-file line.
void DrawPage(PacketContext& ctx, ReaderState& reader);

// statusText of a status byte.
std::string StatusTextOf(char status);
// routeLine of a message's lines: "->" and the address of the last
// PostLink(tm) line, or empty.
std::string RouteLineOf(const MessageText& lines);

// The end of the index: the notice, then leaving the conference.
void EndOfConference(PacketContext& ctx, ReaderState& reader);
// Leaving the conference: kVisitedBit and kAllReadBit of the current slot and
// the list entry's marker; messagePosition back to 1.
void LeaveConference(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
