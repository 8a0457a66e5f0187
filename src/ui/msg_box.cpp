#include "ui/msg_box.h"

#include <algorithm>

namespace tw {

namespace {

constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kVertical = static_cast<char>(186);

// A box m = width + 4 columns wide starts at the middle column less m / 2
// (40 - m / 2 on 80 columns); beyond this width it would start left of
// column 1.
constexpr int kMaxWidth = 75;

void RemoveBox(Console& con, MsgBoxState& state) {
  if (!state.shown) return;
  con.RestoreRect(state.top, 1, state.savedBottom, state.savedRight, state.saved);
  state.saved.clear();
  state.saved.shrink_to_fit();
  state.shown = false;
}

}  // namespace

std::vector<std::string> MsgBoxLines(std::string_view text, int width) {
  width = std::clamp(width, 1, kMaxWidth);
  std::vector<std::string> lines;
  const std::size_t length = text.size();
  const auto w = static_cast<std::size_t>(width);
  std::size_t i = 0;  // 0-based start of the next line
  while (lines.size() < static_cast<std::size_t>(kMsgBoxMaxLines)) {
    while (i < length && text[i] == ' ') ++i;
    std::size_t j = i + w;  // the character just past a full line
    if (j >= length) {
      lines.emplace_back(i < length ? text.substr(i) : std::string_view{});
      break;
    }
    std::size_t brk = j;
    while (brk > i && text[brk] != ' ') --brk;
    if (brk == i) {
      // No blank to break at: the word is longer than the line, so it is cut
      // at the width and continues on the next line.
      lines.emplace_back(text.substr(i, w));
      i = j;
      continue;
    }
    lines.emplace_back(text.substr(i, brk - i));
    i = brk + 1;
    if (i >= length) break;
  }
  return lines;
}

void MsgBox(Console& con, MsgBoxState& state, std::string_view text, int width,
            const PopupColours& colours) {
  if (text.empty()) {
    RemoveBox(con, state);
    return;
  }
  // A box still on screen is taken away first, so that removing the new one
  // brings back the screen as it was before either.
  RemoveBox(con, state);

  width = std::clamp(width, 1, kMaxWidth);
  std::vector<std::string> lines = MsgBoxLines(text, width);
  const int count = static_cast<int>(lines.size());

  // The box and its shadow row need top + lines + 2 <= 25; a box that would
  // run off the bottom moves up instead (23 lines still lose the shadow row).
  // Callers place it for the 80 x 25 screen: a taller one moves it down by
  // half the extra rows, and it is centred across the width.
  const int rows = con.Rows();
  const int cols = con.Cols();
  int top = con.CursorRow() + (rows - kScreenRows) / 2;
  top = std::clamp(std::min(top, rows - count - 2), 1, rows);
  const int bottomEdge = top + count + 1;
  const int savedBottom = std::min(bottomEdge + 1, rows);

  con.SaveRect(top, 1, savedBottom, cols, state.saved);
  state.top = top;
  state.savedBottom = savedBottom;
  state.savedRight = cols;
  state.shown = true;

  const int m = width + 4;
  const int left = cols / 2 - m / 2;
  const std::string rule(static_cast<std::size_t>(width + 2), kHorizontal);
  const std::string blank(static_cast<std::size_t>(width + 2), ' ');

  con.Locate(top, left);
  con.PrintAtCursor(kTopLeft + rule + kTopRight, colours.frame);
  for (int k = 1; k <= count; ++k) {
    con.Locate(top + k, left);
    con.PrintAtCursor(kVertical + blank + kVertical, colours.frame);
    con.Locate(top + k, left + 2);
    con.PrintAtCursor(lines[static_cast<std::size_t>(k - 1)], colours.text);
  }
  con.Locate(bottomEdge, left);
  con.PrintAtCursor(kBottomLeft + rule + kBottomRight, colours.frame);

  con.PaintRect(top + 1, left + m, bottomEdge, left + m + 1, kShadowAttribute);
  con.PaintRect(bottomEdge + 1, left + 2, bottomEdge + 1, left + m + 1, kShadowAttribute);
  con.Locate(bottomEdge, left);
}

}  // namespace tw
