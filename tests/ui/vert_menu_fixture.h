#pragma once
// Shared set-up for the vertical menu's screen tests: a patterned screen under
// the menu, the caller's variables, and loops that play the caller's part.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_console.h"
#include "ui/vert_menu.h"

namespace tw::test {

class VertMenuTest : public ::testing::Test {
 protected:
  TestConsole tc;
  VertMenuState state;
  PopupColours colours{0x1E, 0x17, 0x70};  // frame, text, bar: all different
  std::vector<std::string> items;
  int current = 1;
  int width = 10;
  int rowLimit = 14;
  MenuMode mode = kMenuOpen;
  std::string key;
  std::vector<std::string> seenKeys;  // every non-empty key the calls returned

  VertMenuTest() {
    // A pattern of characters and colours, so that restoring is checked cell by cell.
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c)
        tc.con.PrintAt(std::string(1, static_cast<char>('a' + (r * 3 + c) % 26)), r, c,
                       (r * 7 + c * 5) % 128);
  }

  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "Item %02d", i);
      v.push_back(buf);
    }
    return v;
  }

  std::vector<Cell> Cells() const {
    std::vector<Cell> v;
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c) v.push_back(tc.con.screen().At(r, c));
    return v;
  }

  void Call() {
    VertMenu(tc.con, state, items, current, width, rowLimit, key, mode, colours);
    if (!key.empty()) seenKeys.push_back(key);
  }
  // Opens the menu in steps with its corner at (row, col); the opening call
  // polls once like every other.
  void Open(int row, int col) {
    tc.con.Locate(row, col, false);
    mode = kMenuOpen;
    Call();
  }
  void RunModal(int row, int col) {
    tc.con.Locate(row, col, false);
    mode = kMenuModal;
    Call();
  }
  // One key, one stepwise call.
  void Press(std::string_view k) {
    tc.term.Key(k);
    Call();
  }
  void PressScan(int scanCode) {
    tc.term.Scan(scanCode);
    Call();
  }
  // Polls until the script is played and the console has applied what it
  // queued, or until the choice ends.
  void PlayScript() {
    while (!tc.term.ScriptEmpty()) {
      Call();
      if (mode == kMenuFinished) return;
    }
    for (int i = 0; i < 8; ++i) {
      Call();
      if (mode == kMenuFinished) return;
    }
  }

  // The item text shown on a row of a menu whose left frame is at column left.
  std::string Shown(int row, int left) const { return tc.Text(row, left + 2, width + 1); }
};

}  // namespace tw::test
