/*
 * Tests TextIn, the one-line field editor, and ScrollingTextIn, a narrow window onto a longer
 * text, by scripting keys on a memory terminal. Each test then checks the returned text, the exit
 * code, the drawn cells, and the cursor shown while the last key was awaited. KeyCase rows cover
 * the editing keys and each way a field can end. CursorCase rows check the cursor's column and
 * shape mid-edit. ScrollingField frames a 10-column field with marks on both sides to prove the
 * editor never writes outside it. Key tests also require the whole script to be consumed, so a
 * field that ends early fails.
 */
#include "ui/text_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "recording_console.h"
#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

constexpr int kAttr = 0x1E;
constexpr int kRow = 5, kCol = 10;

struct Outcome {
  std::string text;
  // Starts at -1 so that an exit code TextIn never set shows up as a mismatch.
  int exit = -1;
};

// Places the cursor first, because TextIn draws the field at the cursor. The text is then edited
// in place inside the Outcome.
Outcome Edit(TestConsole& tc, std::string text, int maxLen, bool digits = false, bool upper = false) {
  tc.con.Locate(kRow, kCol);
  Outcome r{std::move(text)};
  TextIn(tc.con, r.text, maxLen, digits, upper, r.exit, kAttr);
  return r;
}

struct KeyCase {
  const char* name;
  std::string initial;
  int maxLen;
  bool digits;
  bool upper;
  std::function<void(MemoryTerminal&)> script;
  std::string wantText;
  int wantExit;
};

class TextInKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TextInKeys, EditsAndExits) {
  const KeyCase& c = GetParam();
  TestConsole tc;
  c.script(tc.term);
  Outcome r = Edit(tc, c.initial, c.maxLen, c.digits, c.upper);
  EXPECT_EQ(r.text, c.wantText);
  EXPECT_EQ(r.exit, c.wantExit);
  // Leftover keys mean the field ended before the scripted ending key, for instance by filling up
  // too soon.
  EXPECT_TRUE(tc.term.ScriptEmpty()) << "the field ended before its last key";
}

using T = MemoryTerminal;
// Each row gives a start text, field length, digit and upper-case flags, key script, and expected
// result. Worked examples: in DigitsOnlyRefusesLetters, "a" is refused and "3" overwrites the
// first "1", giving "32". In InsertFillingFieldEnds, inserting "X" before "ABC" fills the 4-column
// field, which ends with no Enter. In YesNoFieldEndsOnTyping, one key fills a 1-column field.
INSTANTIATE_TEST_SUITE_P(
    Table, TextInKeys,
    ::testing::Values(
        KeyCase{"OverwriteFirst", "ABC", 13, false, false,
                [](T& t) { t.Keys("x\r"); }, "xBC", kFieldNext},
        KeyCase{"InsertAfterHome", "ABC", 13, false, false,
                [](T& t) { t.Keys("x").Scan(scan::kHome).Scan(scan::kIns).Keys("y\r"); }, "yxBC",
                kFieldNext},
        KeyCase{"YesNoFieldEndsOnTyping", "N", 1, false, true, [](T& t) { t.Keys("y"); }, "Y",
                kFieldNext},
        KeyCase{"AltCClears", "ABC", 13, false, false,
                [](T& t) { t.Scan(scan::kAltC).Keys("\r"); }, "", kFieldNext},
        KeyCase{"AltCThenTyping", "ABC", 13, false, false,
                [](T& t) { t.Keys("q").Scan(scan::kAltC).Keys("Z\r"); }, "Z", kFieldNext},
        KeyCase{"AltRRestoresAfterEdits", "ABC", 13, false, false,
                [](T& t) {
                  // "xy" overwrites to "xyC", Del at the third position gives "xy", and End with
                  // "zz" gives "xyzz". Alt-R then brings back the original "ABC".
                  t.Keys("xy").Scan(scan::kDel).Scan(scan::kEnd).Keys("zz").Scan(scan::kAltR).Keys("\r");
                },
                "ABC", kFieldNext},
        KeyCase{"AltRAfterAltC", "ABC", 13, false, false,
                [](T& t) { t.Scan(scan::kAltC).Keys("k").Scan(scan::kAltR).Keys("\r"); }, "ABC",
                kFieldNext},
        KeyCase{"LeftAtFirstGoesBack", "ABC", 13, false, false,
                [](T& t) { t.Keys("Q").Scan(scan::kLeft).Scan(scan::kLeft); }, "QBC", kFieldBack},
        KeyCase{"BackspaceAtFirstDoesNothing", "ABC", 13, false, false,
                [](T& t) { t.Keys("\b\r"); }, "ABC", kFieldNext},
        KeyCase{"BackspaceDeletesLeft", "ABC", 13, false, false,
                [](T& t) { t.Scan(scan::kEnd).Keys("\b\r"); }, "AB", kFieldNext},
        KeyCase{"DelInMiddle", "ABCD", 13, false, false,
                [](T& t) { t.Scan(scan::kRight).Scan(scan::kDel).Keys("\r"); }, "ACD", kFieldNext},
        KeyCase{"DelPastTextDoesNothing", "AB", 13, false, false,
                [](T& t) { t.Scan(scan::kEnd).Scan(scan::kDel).Keys("\r"); }, "AB", kFieldNext},
        KeyCase{"CtrlEndCuts", "ONE TWO", 13, false, false,
                [](T& t) { t.Scan(scan::kCtrlRight).Scan(scan::kCtrlEnd).Keys("\r"); }, "ONE ",
                kFieldNext},
        KeyCase{"CtrlRightToNextWord", "ONE TWO", 13, false, false,
                [](T& t) { t.Scan(scan::kRight).Scan(scan::kCtrlRight).Keys("x\r"); }, "ONE xWO",
                kFieldNext},
        KeyCase{"CtrlRightOnLastWordStays", "ONE TWO", 13, false, false,
                [](T& t) {
                  // Four Rights move from position 1 to position 5, the "T" that starts the last
                  // word. Ctrl-Right there does not move, so "x" replaces the "T".
                  for (int i = 0; i < 4; ++i) t.Scan(scan::kRight);
                  t.Scan(scan::kCtrlRight).Keys("x\r");
                },
                "ONE xWO", kFieldNext},
        KeyCase{"CtrlLeftToWordStart", "ONE TWO", 13, false, false,
                [](T& t) { t.Scan(scan::kEnd).Scan(scan::kLeft).Scan(scan::kCtrlLeft).Keys("x\r"); },
                "ONE xWO", kFieldNext},
        KeyCase{"CtrlLeftTwiceToFirst", "ONE TWO", 13, false, false,
                [](T& t) {
                  // End goes to position 8, past "TWO". Left goes to 7, the first Ctrl-Left to 5,
                  // the start of "TWO", and the second to 1, so "x" replaces the "O" of "ONE".
                  t.Scan(scan::kEnd).Scan(scan::kLeft).Scan(scan::kCtrlLeft).Scan(scan::kCtrlLeft);
                  t.Keys("x\r");
                },
                "xNE TWO", kFieldNext},
        KeyCase{"UpGoesBack", "A", 13, false, false, [](T& t) { t.Scan(scan::kUp); }, "A",
                kFieldBack},
        KeyCase{"ShiftTabGoesBack", "A", 13, false, false, [](T& t) { t.Scan(scan::kShiftTab); },
                "A", kFieldBack},
        KeyCase{"EscCancels", "A", 13, false, false, [](T& t) { t.Keys("b\x1b"); }, "b",
                kFieldCancel},
        KeyCase{"F2Special", "A", 13, false, false, [](T& t) { t.Scan(60); }, "A", kFieldSpecial},
        KeyCase{"TabNext", "A", 13, false, false, [](T& t) { t.Keys("\t"); }, "A", kFieldNext},
        KeyCase{"DownNext", "A", 13, false, false, [](T& t) { t.Scan(scan::kDown); }, "A",
                kFieldNext},
        KeyCase{"OtherKeysIgnored", "A", 13, false, false,
                [](T& t) { t.Scan(scan::kPgDn).Keys("\x01\r"); }, "A", kFieldNext},
        KeyCase{"RightPastEndEnds", "AB", 2, false, false,
                [](T& t) { t.Scan(scan::kRight).Scan(scan::kRight); }, "AB", kFieldNext},
        KeyCase{"EndOnFullFieldEnds", "ABC", 3, false, false, [](T& t) { t.Scan(scan::kEnd); },
                "ABC", kFieldNext},
        KeyCase{"TypingIntoLastColumnEnds", "", 3, false, false, [](T& t) { t.Keys("abc"); },
                "abc", kFieldNext},
        KeyCase{"InsertFillingFieldEnds", "ABC", 4, false, false,
                [](T& t) { t.Scan(scan::kIns).Keys("X"); }, "XABC", kFieldNext},
        KeyCase{"TypingPastTextKeepsBlanks", "A", 13, false, false,
                [](T& t) { t.Scan(scan::kRight).Scan(scan::kRight).Keys("B\r"); }, "A B",
                kFieldNext},
        KeyCase{"UpperCase", "", 13, false, true, [](T& t) { t.Keys("ab1\r"); }, "AB1",
                kFieldNext},
        KeyCase{"DigitsOnlyRefusesLetters", "12", 13, true, false,
                [](T& t) { t.Keys("a3\r"); }, "32", kFieldNext}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextIn, DrawsPaddedFieldAtCursorWithoutMovingIt) {
  TestConsole tc;
  tc.term.Keys("\r");
  Outcome r = Edit(tc, "ABC", 6);
  EXPECT_EQ(tc.Text(kRow, kCol, 7), "ABC    ");
  // The whole 6-column field is painted in the field attribute, blanks included.
  for (int c = kCol; c < kCol + 6; ++c) EXPECT_EQ(tc.Attr(kRow, c), kAttr) << c;
  EXPECT_EQ(tc.Attr(kRow, kCol + 6), 7);  // just after the field: untouched
  // Once TextIn returns, the cursor is hidden and reset to the underline shape.
  EXPECT_FALSE(tc.con.CursorVisible());
  EXPECT_EQ(tc.con.GetCursorShape(), CursorShape::Underline);
  EXPECT_EQ(r.text, "ABC");
}

TEST(TextIn, EditsShowOnScreen) {
  TestConsole tc;
  // Right then Del removes "B", giving "ACD". Home, Ins and "z" insert at the front, giving
  // "zACD", shown padded to 6 columns.
  tc.term.Scan(scan::kRight).Scan(scan::kDel).Scan(scan::kHome).Scan(scan::kIns).Keys("z\r");
  Edit(tc, "ABCD", 6);
  EXPECT_EQ(tc.Text(kRow, kCol, 6), "zACD  ");
}

// The last Present before the final key shows the cursor the user saw.
struct CursorCase {
  const char* name;
  std::string initial;
  int maxLen;
  std::function<void(MemoryTerminal&)> moves;
  int wantCol;
  CursorShape wantShape;
};

class TextInCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(TextInCursor, ShapeAndPlaceWhileEditing) {
  const CursorCase& c = GetParam();
  TestConsole tc;
  c.moves(tc.term);
  // The Wait makes the terminal present the screen, recording lastCursor as it stood after the
  // moves; Esc then ends the field.
  tc.term.Wait(1).Key("\x1b");
  Edit(tc, c.initial, c.maxLen);
  EXPECT_TRUE(tc.term.lastCursor.visible);
  EXPECT_EQ(tc.term.lastCursor.row, kRow);
  EXPECT_EQ(tc.term.lastCursor.col, c.wantCol);
  EXPECT_EQ(tc.term.lastCursor.shape, c.wantShape);
}

// InsRefusedOnFullField: a 4-column field already holding 4 characters cannot take an insert, so
// the shape stays Underline. InsRefusedPastText: insert is refused at the column after the text.
// InsertOffWhenPassingText: moving from 1 to 3, just past "AB", drops back to overwrite.
INSTANTIATE_TEST_SUITE_P(
    Table, TextInCursor,
    ::testing::Values(
        CursorCase{"StartsUnderlineAtFirst", "ABC", 6, [](T&) {}, kCol, CursorShape::Underline},
        CursorCase{"InsertWithinText", "ABC", 6, [](T& t) { t.Scan(scan::kRight).Scan(scan::kIns); },
                   kCol + 1, CursorShape::HalfBlock},
        CursorCase{"InsToggledOff", "ABC", 6,
                   [](T& t) { t.Scan(scan::kIns).Scan(scan::kIns); }, kCol,
                   CursorShape::Underline},
        CursorCase{"InsRefusedOnFullField", "ABCD", 4, [](T& t) { t.Scan(scan::kIns); }, kCol,
                   CursorShape::Underline},
        CursorCase{"InsRefusedPastText", "AB", 6,
                   [](T& t) { t.Scan(scan::kEnd).Scan(scan::kIns); }, kCol + 2,
                   CursorShape::Underline},
        CursorCase{"InsertOffWhenPassingText", "AB", 6,
                   [](T& t) { t.Scan(scan::kIns).Scan(scan::kRight).Scan(scan::kRight); },
                   kCol + 2, CursorShape::Underline},
        CursorCase{"AltRReturnsToFirstInOverwrite", "ABC", 6,
                   [](T& t) { t.Scan(scan::kRight).Scan(scan::kIns).Scan(scan::kAltR); }, kCol,
                   CursorShape::Underline},
        CursorCase{"EndAfterText", "AB", 6, [](T& t) { t.Scan(scan::kEnd); }, kCol + 2,
                   CursorShape::Underline}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextIn, DigitsOnlyRefusalRingsAndChangesNothing) {
  TestConsole tc;
  tc.term.Keys("x\r");
  Outcome r = Edit(tc, "12", 5, /*digits=*/true);
  // The refused "x" rings the bell once and leaves both the text and the cells as they were.
  EXPECT_EQ(tc.term.bells, 1);
  EXPECT_EQ(r.text, "12");
  EXPECT_EQ(tc.Text(kRow, kCol, 5), "12   ");
}

TEST(TextIn, AltCBlanksTheWholeField) {
  TestConsole tc;
  // The Wait presents the blanked field before Enter, so lastCursor shows the cursor moved back to
  // the first column.
  tc.term.Scan(scan::kAltC).Wait(1).Key("\r");
  Edit(tc, "HELLO", 5);
  EXPECT_EQ(tc.Text(kRow, kCol, 5), "     ");
  EXPECT_EQ(tc.term.lastCursor.col, kCol);
}

TEST(TextIn, TooLongTextComesBackUntouchedWithoutDrawing) {
  TestConsole tc;
  tc.term.Keys("x\r");
  Screen before = tc.con.screen();
  // "TOOLONG" is 7 characters, more than the maxLen of 3, so TextIn returns it unchanged with
  // kFieldNext, draws nothing and reads no key.
  Outcome r = Edit(tc, "TOOLONG", 3);
  EXPECT_EQ(r.text, "TOOLONG");
  EXPECT_EQ(r.exit, kFieldNext);
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(tc.Row(row), before.RowText(row));
  EXPECT_FALSE(tc.term.ScriptEmpty());  // no key was read
}

TEST(TextIn, FieldAtTheScreenCornerStaysOnScreen) {
  TestConsole tc;
  tc.term.Keys("vwxyz");
  // Only columns 78 to 80 exist on row 25. The 5-character field still fills and ends, and only
  // "vwx" appears on screen.
  tc.con.Locate(25, 78);
  std::string text = "ABCDE";
  int exit = -1;
  TextIn(tc.con, text, 5, false, false, exit, kAttr);
  EXPECT_EQ(text, "vwxyz");
  EXPECT_EQ(exit, kFieldNext);
  EXPECT_EQ(tc.Text(25, 78, 3), "vwx");
}

// A field of 10 columns for up to 40 characters, framed by marks on both
// sides that the field must never touch.
// Keys come a little apart, so the screen is shown while each is awaited.
constexpr double kStep = 0.1;

// Puts "[" just left of the 10-column field and "]" just right of it, and runs ScrollingTextIn
// with a default maxLen of 40.
struct ScrollingField {
  test::RecordingConsole tc;
  std::string text;
  int exit = -1;
  void Run(std::string initial, int maxLen = 40) {
    tc.con.PrintAt("[", kRow, kCol - 1, 0x07);
    tc.con.PrintAt("]", kRow, kCol + 10, 0x07);
    tc.con.Locate(kRow, kCol);
    text = std::move(initial);
    ScrollingTextIn(tc.con, text, 10, maxLen, false, exit, kAttr);
  }
  // Reads 12 cells from the last presented screen, covering both marks and the field between them.
  std::string Shown() const { return tc.term.lastScreen.Text(kRow, kCol - 1, 12); }
};

TEST(ScrollingTextIn, ALongTextScrollsInsideTheFieldAndKeepsEveryCharacter) {
  const std::string typed = "/home/ann/notes/from-bob.txt";  // 28 characters
  struct Case {
    const char* name;
    std::function<void(MemoryTerminal&)> afterTyping;
    const char* shown;  // the field with its marks while the last key was awaited
    int cursorCol;
  } cases[] = {
      // Typed to its end: the last 9 characters and the cursor's blank.
      {"AtTheEnd", [](MemoryTerminal&) {}, "[m-bob.txt ]", kCol + 9},
      {"HomeShowsTheStart", [](MemoryTerminal& t) { t.Scan(scan::kHome, kStep); }, "[/home/ann/]", kCol},
      {"EndAfterHomeShowsTheEndAgain",
       [](MemoryTerminal& t) { t.Scan(scan::kHome, kStep).Scan(scan::kEnd, kStep).Scan(scan::kLeft, kStep); },
       "[m-bob.txt ]", kCol + 8},
      // Left past the field's first column scrolls by one position.
      {"LeftPastTheFirstColumn",
       [](MemoryTerminal& t) {
         // From position 29 the field shows positions 20 to 28 with the cursor at kCol+9. Nine
         // Lefts reach position 20 at kCol, and the tenth reaches 19, scrolling the window one
         // place so it shows positions 19 to 28.
         for (int k = 0; k < 10; ++k) t.Scan(scan::kLeft, kStep);
       },
       "[om-bob.txt]", kCol},
  };
  for (const Case& c : cases) {
    ScrollingField f;
    // Alt-C first clears "old name", so the result is exactly the 28 typed characters.
    f.tc.term.Scan(scan::kAltC, kStep).Keys(typed, kStep);
    c.afterTyping(f.tc.term);
    f.tc.term.Keys("\r", kStep);
    // EndAfterHomeShowsTheEndAgain: End goes back to position 29 and Left to 28, the last
    // character, shown at kCol+8.
    f.Run("old name");
    EXPECT_EQ(f.text, typed) << c.name;
    EXPECT_EQ(f.exit, kFieldNext) << c.name;
    EXPECT_EQ(f.Shown(), c.shown) << c.name;
    EXPECT_EQ(f.tc.term.lastCursor.row, kRow) << c.name;
    EXPECT_EQ(f.tc.term.lastCursor.col, c.cursorCol) << c.name;
    EXPECT_TRUE(f.tc.term.ScriptEmpty()) << c.name;
  }
}

TEST(ScrollingTextIn, CursorStaysInsideTheFieldWhileTyping) {
  ScrollingField f;
  const std::string typed = "abcdefghijklmnopqrstuvwxyz";
  f.tc.term.Scan(scan::kAltC, kStep);
  for (char ch : typed) f.tc.term.Keys(std::string(1, ch), kStep);
  f.tc.term.Keys("\r", kStep);
  f.Run("");
  EXPECT_EQ(f.text, typed);
  // Every presented screen must still show both marks, so scrolling never wrote outside the 10
  // columns.
  for (const Screen& screen : f.tc.term.screens) {
    EXPECT_EQ(screen.Text(kRow, kCol - 1, 1), "[");
    EXPECT_EQ(screen.Text(kRow, kCol + 10, 1), "]");
  }
  // While "z" was awaited the field showed "qrstuvwxy" and the cursor's blank.
  EXPECT_NE(std::find_if(f.tc.term.screens.begin(), f.tc.term.screens.end(),
                         [](const Screen& s) { return s.Text(kRow, kCol, 10) == "qrstuvwxy "; }),
            f.tc.term.screens.end());
}

TEST(ScrollingTextIn, ALongTextStartsAtItsBeginningAndTheFieldEndsAtMaxLen) {
  ScrollingField f;
  f.tc.term.Scan(scan::kEnd, kStep).Keys("XY", kStep);
  // End puts the cursor at position 40, past the 39 characters. "X" fills position 40, which
  // reaches maxLen and ends the field.
  f.Run(std::string(38, 'a') + "b", 40);  // 39 of 40: "X" fills it, "Y" is never read
  EXPECT_EQ(f.text, std::string(38, 'a') + "bX");
  EXPECT_EQ(f.exit, kFieldNext);
  EXPECT_FALSE(f.tc.term.ScriptEmpty());

  ScrollingField g;
  g.tc.term.Keys("\r", kStep);
  // A 16-character start text is shown from its beginning, even though its end does not fit in the
  // window.
  g.Run("0123456789ABCDEF");
  EXPECT_EQ(g.Shown(), "[0123456789]");
  EXPECT_EQ(g.text, "0123456789ABCDEF");
}

TEST(ScrollingTextIn, TextLongerThanMaxLenComesBackAtOnce) {
  ScrollingField f;
  f.tc.term.Keys("x\r", kStep);
  // 41 characters exceed maxLen 40, so the text comes back unchanged without reading a key.
  f.Run(std::string(41, 'a'));
  EXPECT_EQ(f.text, std::string(41, 'a'));
  EXPECT_EQ(f.exit, kFieldNext);
  EXPECT_FALSE(f.tc.term.ScriptEmpty());
}

}  // namespace
}  // namespace tw
