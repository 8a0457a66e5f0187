// The ANSI.SYS style renderer behind "type FILE", and the console adapter of
// the command services.
#include "terminal/ansi_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "terminal/console_command_screen.h"
#include "temp_dir.h"
#include "test_console.h"

namespace tw {
namespace {

using namespace std::string_literals;
using test::TestConsole;

TEST(AnsiRenderer, PlainTextAndLineEnds) {
  TestConsole t;
  AnsiRenderer r(t.con);
  r.Write("Hello\r\nWorld\n!");
  EXPECT_EQ(t.Text(1, 1, 6), "Hello ");
  EXPECT_EQ(t.Text(2, 1, 6), "World ");
  EXPECT_EQ(t.Text(3, 1, 2), "! ");
  EXPECT_EQ(t.Attr(1, 1), 7);
  EXPECT_EQ(t.con.CursorRow(), 3);
  EXPECT_EQ(t.con.CursorColumn(), 2);
}

TEST(AnsiRenderer, SgrColoursMapToPcNumbers) {
  TestConsole t;
  AnsiRenderer r(t.con);
  // red on blue, bold red (light red 12), blink, reverse, reset
  r.Write("\x1b[31;44mA\x1b[1mB\x1b[0;5;32mC\x1b[0;7;33;41mD\x1b[mE\x1b[33mF\x1b[1;36;40mG");
  EXPECT_EQ(t.Attr(1, 1), 4 + 16 * 1);         // red (4) on blue (1)
  EXPECT_EQ(t.Attr(1, 2), 12 + 16 * 1);        // bold: bright red
  EXPECT_EQ(t.Attr(1, 3), 128 + 2);            // blinking green on black
  EXPECT_EQ(t.Attr(1, 4), 4 + 16 * 6);         // reverse of brown on red: red on brown
  EXPECT_EQ(t.Attr(1, 5), 7);                  // reset
  EXPECT_EQ(t.Attr(1, 6), 6);                  // yellow is PC brown
  EXPECT_EQ(t.Attr(1, 7), 11);                 // bold cyan: light cyan
  EXPECT_EQ(t.Text(1, 1, 7), "ABCDEFG");
}

TEST(AnsiRenderer, CursorMovesAndPositions) {
  TestConsole t;
  AnsiRenderer r(t.con);
  r.Write("\x1b[5;10HX");           // CUP
  EXPECT_EQ(t.Char(5, 10), 'X');
  r.Write("\x1b[2AY");              // up 2 from 5,11
  EXPECT_EQ(t.Char(3, 11), 'Y');
  r.Write("\x1b[BZ");               // down 1 (default)
  EXPECT_EQ(t.Char(4, 12), 'Z');
  r.Write("\x1b[5CQ");              // right 5
  EXPECT_EQ(t.Char(4, 18), 'Q');
  r.Write("\x1b[3DR");              // left 3
  EXPECT_EQ(t.Char(4, 16), 'R');
  r.Write("\x1b[s\x1b[20;70fS\x1b[uT");  // HVP, save and restore
  EXPECT_EQ(t.Char(20, 70), 'S');
  EXPECT_EQ(t.Char(4, 17), 'T');
  r.Write("\x1b[H*");               // home
  EXPECT_EQ(t.Char(1, 1), '*');
  r.Write("\x1b[99;999H@");         // clamped to the last cell
  EXPECT_EQ(t.Char(25, 80), '@');
  r.Write("\x1b[0;0H#");            // 0 means 1
  EXPECT_EQ(t.Char(1, 1), '#');
  r.Write("\x1b[99A\x1b[99D+");     // clamped at the top left
  EXPECT_EQ(t.Char(1, 1), '+');
}

TEST(AnsiRenderer, ClearsAndEraseLine) {
  TestConsole t;
  t.con.PrintAt(std::string(80, 'x'), 25, 1, 7);
  t.con.PrintAt(std::string(80, 'x'), 3, 1, 7);
  AnsiRenderer r(t.con);
  r.Write("\x1b[44m\x1b[2J");
  EXPECT_EQ(t.Row(25), std::string(80, ' '));
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(t.Attr(25, 80), 16 * 1 + 7);
  EXPECT_EQ(t.con.CursorRow(), 1);
  EXPECT_EQ(t.con.CursorColumn(), 1);
  r.Write("\x1b[0mabcdefgh\x1b[4D\x1b[K");
  EXPECT_EQ(t.Text(1, 1, 9), "abcd     ");
  EXPECT_EQ(t.Attr(1, 6), 7);
  EXPECT_EQ(t.Attr(1, 80), 7);
  EXPECT_EQ(t.Attr(2, 1), 16 * 1 + 7);  // untouched by EL
  r.Write("\r\nline\fafter");        // form feed clears and homes
  EXPECT_EQ(t.Text(1, 1, 6), "after ");
  EXPECT_EQ(t.Row(2), std::string(80, ' '));
}

TEST(AnsiRenderer, TabBackspaceWrapAndScroll) {
  TestConsole t;
  AnsiRenderer r(t.con);
  r.Write("a\tb\x08" "c");
  EXPECT_EQ(t.Char(1, 9), 'c');
  EXPECT_EQ(t.con.CursorColumn(), 10);
  r.Write("\r\n" + std::string(80, '=') + "next");
  EXPECT_EQ(t.Row(2), std::string(80, '='));
  EXPECT_EQ(t.Text(3, 1, 4), "next");
  // Enough lines to scroll: rows 1-24 scroll, row 25 is kept.
  t.con.PrintAt("status", 25, 1, 7);
  for (int i = 0; i < 40; ++i) r.Write("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(t.Text(23, 1, 7), "line 39");
  EXPECT_EQ(t.Text(25, 1, 6), "status");
}

TEST(AnsiRenderer, ControlZEndsTheTextAndGlyphsShow) {
  TestConsole t;
  AnsiRenderer r(t.con);
  r.Write("\x01\x10\xdb\x1a" "SAUCE00");
  EXPECT_EQ(t.Char(1, 1), 1);
  EXPECT_EQ(t.Char(1, 2), 0x10);
  EXPECT_EQ(t.Char(1, 3), 0xdb);
  EXPECT_EQ(t.Char(1, 4), ' ');
  EXPECT_TRUE(r.Ended());
}

TEST(AnsiRenderer, UnknownAndMalformedSequences) {
  TestConsole t;
  AnsiRenderer r(t.con);
  r.Write("\x1b[?7hA\x1b[=3hB\x1b[6nC\x1bXD\x1b[12;3\rE\x1b[31");
  r.Write("mF");  // a sequence split across writes
  // ESC[?7h ignored, A; ESC[=3h ignored, B; ESC[6n ignored, C; ESC X: the ESC
  // dropped, X shown; D; the broken sequence ends at the CR, which returns to
  // column 1; E overwrites A, and F in red (split sequence) overwrites B.
  EXPECT_EQ(t.Text(1, 1, 6), "EFCXD ");
  EXPECT_EQ(t.Attr(1, 2), 4);
  EXPECT_EQ(t.Attr(1, 3), 7);
  // A runaway parameter list is dropped after a bounded length.
  r.Write("\x1b[" + std::string(500, '1') + "mZ");
  EXPECT_NE(t.con.CursorRow(), 0);
}

TEST(AnsiRenderer, RandomGarbageStaysOnTheScreen) {
  std::mt19937 rng(99);
  for (int round = 0; round < 50; ++round) {
    TestConsole t;
    AnsiRenderer r(t.con);
    std::string junk;
    for (int i = 0; i < 4000; ++i) {
      int pick = static_cast<int>(rng() % 10);
      if (pick == 0) junk += "\x1b[";
      else if (pick == 1) junk += std::to_string(rng() % 300);
      else if (pick == 2) junk += ';';
      else junk += static_cast<char>(rng() % 256 == 26 ? 'z' : rng() % 256);
    }
    r.Write(junk);
    EXPECT_GE(t.con.CursorRow(), 1);
    EXPECT_LE(t.con.CursorRow(), kScreenRows);
    EXPECT_GE(t.con.CursorColumn(), 1);
    EXPECT_LE(t.con.CursorColumn(), kScreenCols);
  }
}

TEST(ConsoleCommandScreen, ClsEchoAndType) {
  TestConsole t;
  ConsoleCommandScreen screen(t.con);
  t.con.PrintAt("old status line", 25, 1, 0x1e);
  t.con.SetColor(14, 1);
  t.con.Locate(10, 10);
  screen.ClearForCommand();
  EXPECT_EQ(t.Row(25), std::string(80, ' '));
  EXPECT_EQ(t.Attr(25, 1), 7);
  EXPECT_EQ(t.con.CursorRow(), 1);
  EXPECT_EQ(t.con.CursorColumn(), 1);
  screen.Echo("                          Type EXIT to return to Tarnwick");
  EXPECT_EQ(t.Text(1, 27, 31), "Type EXIT to return to Tarnwick");
  EXPECT_EQ(t.Attr(1, 27), 7);
  EXPECT_EQ(t.con.CursorRow(), 2);
  EXPECT_EQ(t.con.CurrentAttribute(), MakeAttribute(14, 1));  // kept

  test::TempDir dir;
  auto file = dir.Write("screen.ans", "\x1b[2J\x1b[1;33;44mHi\x1b[0m\r\nthere\x1a junk");
  t.con.SetColor(7, 0);
  screen.TypeFile(file);
  EXPECT_EQ(t.Text(1, 1, 3), "Hi ");
  EXPECT_EQ(t.Attr(1, 1), 14 + 16);
  EXPECT_EQ(t.Text(2, 1, 6), "there ");
  EXPECT_EQ(t.Row(3), std::string(80, ' '));
  EXPECT_EQ(t.con.CurrentAttribute(), 7);
  screen.TypeFile(dir.path() / "missing.ans");  // nothing happens

  screen.HandOver(true);
  EXPECT_EQ(t.term.suspends, 1);
  EXPECT_EQ(t.term.clearedSuspends, 1);
  screen.TakeBack();
  EXPECT_EQ(t.term.resumes, 1);
}

}  // namespace
}  // namespace tw
