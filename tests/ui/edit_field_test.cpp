/*
 * Tests for EditField that queue keys, scan codes, mouse clicks and waits on the scripted terminal
 * inside TestConsole, then call EditField through the Field helper. Each test checks what
 * EditField wrote back (text, exit code, row, col, cursor and used count) and the characters and
 * attributes left on screen. Field gathers EditField's in-out arguments so a test sets only what
 * differs from the defaults. ScriptEmpty proves every queued input was consumed; in the empty-text
 * case its false result shows nothing was read.
 */
#include "ui/edit_field.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;
using T = MemoryTerminal;

// kEdit is always passed as the attribute for drawing while editing; kDone is the default doneAttr
// the field is repainted in when EditField returns.
constexpr int kEdit = 0x70, kDone = 0x1F;

// row, col and cursor are absolute screen positions that EditField overwrites: after a click row
// and col hold the clicked cell, and cursor holds the column where editing stopped.
struct Field {
  std::string text;
  int row;
  int col;
  int cursor;
  bool numberOnly = false;
  bool upper = false;
  int doneAttr = kDone;
  // Receives the length of the text up to its last non-blank character, e.g. "HELLO   " gives 5
  // and "    " gives 0; -1 shows the value was never written.
  int used = -1;
  // Receives the code that ended editing: the character for plain keys (13 Enter, 'q'), a negated
  // scan code for extended keys (-75 Left), or a kClick constant.
  int exit = -1;

  void Run(TestConsole& tc) {
    EditField(tc.con, text, used, exit, numberOnly, upper, doneAttr, kEdit, row, col, cursor);
  }
};

// The one-column Y/N answer field of the delete and attachment prompts.
struct YesNoCase {
  const char* name;
  std::string keys;
  int wantExit;
  std::string wantText;
};

class EditFieldYesNo : public ::testing::TestWithParam<YesNoCase> {};

// A one-column uppercase field ends on its first key: a typed letter fills the only column, is
// uppercased and comes back as exit, while Enter or Esc leave "N". The cell is repainted in kDone
// and row, col and cursor stay put.
TEST_P(EditFieldYesNo, AnswersAtOnce) {
  const YesNoCase& c = GetParam();
  TestConsole tc;
  tc.term.Keys(c.keys);
  Field f{"N", 15, 50, 50};
  f.upper = true;
  f.Run(tc);
  EXPECT_EQ(f.exit, c.wantExit);
  EXPECT_EQ(f.text, c.wantText);
  EXPECT_EQ(tc.Char(15, 50), static_cast<unsigned char>(c.wantText[0]));
  EXPECT_EQ(tc.Attr(15, 50), kDone);
  EXPECT_EQ(f.row, 15);
  EXPECT_EQ(f.col, 50);
  EXPECT_EQ(f.cursor, 50);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

// Exit is the uppercased character, so "y" gives 89 ('Y') and "n" gives 78; Enter and Esc return
// their own codes 13 and 27.
INSTANTIATE_TEST_SUITE_P(Table, EditFieldYesNo,
                         ::testing::Values(YesNoCase{"LowerY", "y", 89, "Y"},
                                           YesNoCase{"LowerN", "n", 78, "N"},
                                           YesNoCase{"Enter", "\r", 13, "N"},
                                           YesNoCase{"Esc", "\x1b", 27, "N"}),
                         [](const auto& info) { return std::string(info.param.name); });

// upper also applies to the text already in the field, so "n" comes back as "N" even though only
// Enter was pressed.
TEST(EditField, LowerCaseInitialTextShownInCapitals) {
  TestConsole tc;
  tc.term.Keys("\r");
  Field f{"n", 15, 50, 50};
  f.upper = true;
  f.Run(tc);
  EXPECT_EQ(f.text, "N");
}

// A left click away from the field ends editing with kClickLeft, reports the clicked cell through
// row and col, and leaves the text alone.
TEST(EditField, LeftClickOutsideEndsWithItsCell) {
  TestConsole tc;
  tc.term.Click(3, 20, 1);
  Field f{"N", 15, 50, 50};
  f.upper = true;
  f.Run(tc);
  EXPECT_EQ(f.exit, kClickLeft);
  EXPECT_EQ(f.row, 3);
  EXPECT_EQ(f.col, 20);
  EXPECT_EQ(f.text, "N");
  EXPECT_LT(f.col, 41);  // the caller's yes-if-left-of-column-41 test
}

struct ClickCase {
  const char* name;
  int button;  // 1 left, 2 right, 3 middle
  int row, col;
  int wantExit;
};

class EditFieldClick : public ::testing::TestWithParam<ClickCase> {};

// "ABCD" covers columns 30-33 of row 10. Any right or middle click, and a left click outside those
// cells (column 34, or row 11), ends editing with the button's code and the clicked cell, while
// cursor stays at 30.
TEST_P(EditFieldClick, EndsWithClickCode) {
  const ClickCase& c = GetParam();
  TestConsole tc;
  tc.term.Click(c.row, c.col, c.button);
  Field f{"ABCD", 10, 30, 30};
  f.Run(tc);
  EXPECT_EQ(f.exit, c.wantExit);
  EXPECT_EQ(f.row, c.row);
  EXPECT_EQ(f.col, c.col);
  EXPECT_EQ(f.cursor, 30);
}

INSTANTIATE_TEST_SUITE_P(Table, EditFieldClick,
                         ::testing::Values(ClickCase{"RightOnField", 2, 10, 31, kClickRight},
                                           ClickCase{"MiddleOnField", 3, 10, 32, kClickMiddle},
                                           ClickCase{"LeftRightOfField", 1, 10, 34, kClickLeft},
                                           ClickCase{"LeftRowBelow", 1, 11, 31, kClickLeft}),
                         [](const auto& info) { return std::string(info.param.name); });

// A left click on column 33, inside columns 30-37, only moves the cursor. After the pause, 'x'
// overwrites 'D' at offset 3 and the cursor advances to 34; Enter ends editing and row and col
// keep the field's start.
TEST(EditField, LeftClickInsideFieldMovesTheCursor) {
  TestConsole tc;
  tc.term.Click(10, 33, 1).Wait(0.5).Keys("x\r");
  Field f{"ABCDEFGH", 10, 30, 30};
  f.Run(tc);
  EXPECT_EQ(f.exit, 13);
  EXPECT_EQ(f.text, "ABCxEFGH");
  EXPECT_EQ(f.row, 10);
  EXPECT_EQ(f.col, 30);
  EXPECT_EQ(f.cursor, 34);
}

struct KeyCase {
  const char* name;
  std::string text;
  int startCursor;  // offset into the field
  bool numberOnly;
  std::function<void(T&)> script;
  std::string wantText;
  int wantExit;
  int wantCursor;  // offset into the field
  int wantUsed;
};

class EditFieldKeys : public ::testing::TestWithParam<KeyCase> {};

// The field sits at row 8, column 20. Cursor offsets are added to kCol, and the screen text over
// the original width must equal the result.
TEST_P(EditFieldKeys, EditsAndEnds) {
  const KeyCase& c = GetParam();
  constexpr int kRow = 8, kCol = 20;
  TestConsole tc;
  c.script(tc.term);
  Field f{c.text, kRow, kCol, kCol + c.startCursor};
  f.numberOnly = c.numberOnly;
  f.Run(tc);
  EXPECT_EQ(f.text, c.wantText);
  EXPECT_EQ(f.exit, c.wantExit);
  EXPECT_EQ(f.cursor, kCol + c.wantCursor);
  EXPECT_EQ(f.used, c.wantUsed);
  EXPECT_EQ(tc.Text(kRow, kCol, static_cast<int>(c.text.size())), c.wantText);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

// End moves one past the last non-blank ("HELLO   " to offset 5), but stays on the last column
// when the field is full and goes to offset 0 when it is blank. Left at the first column, Right at
// the last and other extended keys end with the negated scan code. Backspace ends only at offset
// 0. Insert drops the last character ("ABCD" becomes "AXBC"). Alt+C blanks the field and Alt+R
// restores the starting text without moving the cursor. numberOnly refuses 'x' but accepts "-1e".
// A start cursor past the end is clamped to the last column.
INSTANTIATE_TEST_SUITE_P(
    Table, EditFieldKeys,
    ::testing::Values(
        KeyCase{"EndAfterLastNonBlank", "HELLO   ", 0, false,
                [](T& t) { t.Scan(scan::kEnd).Keys("\r"); }, "HELLO   ", 13, 5, 5},
        KeyCase{"EndOnFullFieldStaysOnLast", "ABCD", 0, false,
                [](T& t) { t.Scan(scan::kEnd).Keys("\r"); }, "ABCD", 13, 3, 4},
        KeyCase{"EndOnBlankFieldGoesFirst", "    ", 2, false,
                [](T& t) { t.Scan(scan::kEnd).Keys("\r"); }, "    ", 13, 0, 0},
        KeyCase{"HomeThenType", "ABCD", 3, false, [](T& t) { t.Scan(scan::kHome).Keys("z\r"); },
                "zBCD", 13, 1, 4},
        KeyCase{"LeftAtFirstEnds", "ABCD", 0, false,
                [](T& t) { t.Keys("Q").Scan(scan::kLeft).Scan(scan::kLeft); }, "QBCD", -75, 0, 4},
        KeyCase{"RightAtLastEnds", "ABCD", 2, false,
                [](T& t) { t.Scan(scan::kRight).Scan(scan::kRight); }, "ABCD", -77, 3, 4},
        KeyCase{"OtherExtendedEnds", "ABCD", 1, false, [](T& t) { t.Scan(scan::kPgDn); }, "ABCD",
                -81, 1, 4},
        KeyCase{"UpEnds", "ABCD", 1, false, [](T& t) { t.Scan(scan::kUp); }, "ABCD", -72, 1, 4},
        KeyCase{"TabEnds", "ABCD", 1, false, [](T& t) { t.Keys("\t"); }, "ABCD", 9, 1, 4},
        KeyCase{"OtherControlEnds", "ABCD", 1, false, [](T& t) { t.Keys("\x05"); }, "ABCD", 5, 1,
                4},
        KeyCase{"BackspaceAtFirstEnds", "ABCD", 0, false, [](T& t) { t.Keys("\b"); }, "ABCD", 8, 0,
                4},
        KeyCase{"BackspaceDeletesLeft", "ABCD", 2, false, [](T& t) { t.Keys("\b\r"); }, "ACD ", 13,
                1, 3},
        KeyCase{"DelPullsLeft", "ABCD", 0, false, [](T& t) { t.Scan(scan::kDel).Keys("\r"); },
                "BCD ", 13, 0, 3},
        KeyCase{"TypingInLastColumnEnds", "ABCD", 3, false, [](T& t) { t.Keys("q"); }, "ABCq",
                'q', 3, 4},
        KeyCase{"InsertPushesRight", "ABCD", 1, false, [](T& t) { t.Scan(scan::kIns).Keys("X\r"); },
                "AXBC", 13, 2, 4},
        KeyCase{"InsToggledOffOverwrites", "ABCD", 1, false,
                [](T& t) { t.Scan(scan::kIns).Scan(scan::kIns).Keys("X\r"); }, "AXCD", 13, 2, 4},
        KeyCase{"AltCBlanksAndGoesFirst", "ABCD", 2, false,
                [](T& t) { t.Scan(scan::kAltC).Keys("\r"); }, "    ", 13, 0, 0},
        KeyCase{"AltRRestoresCursorStays", "ABCD", 0, false,
                [](T& t) { t.Keys("xy").Scan(scan::kDel).Scan(scan::kAltR).Keys("\r"); }, "ABCD", 13,
                2, 4},
        KeyCase{"NumberOnlyRefusesLetter", "    ", 0, true, [](T& t) { t.Keys("x-1e\r"); },
                "-1e ", 13, 3, 3},
        KeyCase{"CursorStartClampedToField", "ABCD", 9, false, [](T& t) { t.Keys("\r"); }, "ABCD",
                13, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// With kKeepAttribute the three cells keep kEdit after return, and column 13, just past the field,
// keeps its attribute 7. The default doneAttr repaints the cells in kDone.
TEST(EditField, DrawsInEditAttributeAndEndsInDoneAttribute) {
  TestConsole tc;
  tc.term.Keys("\r");
  Field f{"ABC", 4, 10, 10};
  f.doneAttr = kKeepAttribute;  // leaves the editing colour visible
  f.Run(tc);
  for (int c = 10; c <= 12; ++c) EXPECT_EQ(tc.Attr(4, c), kEdit) << c;
  EXPECT_EQ(tc.Attr(4, 13), 7);

  tc.term.Keys("\r");
  Field g{"ABC", 4, 10, 10};
  g.Run(tc);
  for (int c = 10; c <= 12; ++c) EXPECT_EQ(tc.Attr(4, c), kDone) << c;
}

// While waiting, the cursor is an underline in overwrite mode and a half block after Ins, shown at
// the start column 41. On return the console gets back the caller's shape. The second run has no
// Ins and shows an underline, so the first run's half block came from Ins.
TEST(EditField, CursorShapeFollowsInsertAndIsRestored) {
  TestConsole tc;
  tc.con.SetCursorShape(CursorShape::HalfBlock);
  // First wait shows the underline; after Ins the half block.
  tc.term.Scan(scan::kIns).Wait(1).Key("\r");
  Field f{"ABCD", 6, 40, 41};
  f.Run(tc);
  EXPECT_EQ(tc.term.lastCursor.shape, CursorShape::HalfBlock);
  EXPECT_TRUE(tc.term.lastCursor.visible);
  EXPECT_EQ(tc.term.lastCursor.row, 6);
  EXPECT_EQ(tc.term.lastCursor.col, 41);
  EXPECT_EQ(tc.con.GetCursorShape(), CursorShape::HalfBlock);  // the caller's shape back

  TestConsole tc2;
  tc2.term.Wait(1).Key("\r");
  Field g{"ABCD", 6, 40, 41};
  g.Run(tc2);
  EXPECT_EQ(tc2.term.lastCursor.shape, CursorShape::Underline);
}

// Empty text returns at once with exit 0 and used 0. It reads no key (the queued "x" remains) and
// changes no screen row.
TEST(EditField, EmptyTextReturnsAtOnce) {
  TestConsole tc;
  tc.term.Keys("x");
  Screen before = tc.con.screen();
  Field f{"", 5, 5, 5};
  f.Run(tc);
  EXPECT_EQ(f.exit, 0);
  EXPECT_EQ(f.used, 0);
  EXPECT_FALSE(tc.term.ScriptEmpty());
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(tc.Row(row), before.RowText(row));
}

// Only columns 78-80 of this six-character field are on screen. In insert mode "xyz" pushes "ABC"
// off the visible part, and typing into column 80 ends with 'z'. "DEF", which lies off screen, is
// kept, so used counts all 6.
TEST(EditField, FieldPastTheRightEdgeEditsOnlyWhatIsOnScreen) {
  TestConsole tc;
  tc.term.Scan(scan::kIns).Keys("xyz");
  Field f{"ABCDEF", 25, 78, 78};
  f.Run(tc);
  EXPECT_EQ(f.exit, 'z');
  EXPECT_EQ(f.text, "xyzDEF");
  EXPECT_EQ(f.used, 6);
  EXPECT_EQ(tc.Text(25, 78, 3), "xyz");
}

// With the mouse off and reset, the queued click is ignored and the field waits for 'y', so row is
// not replaced by the click's row.
TEST(EditField, WithoutMouseWaitsForKeys) {
  TestConsole tc;
  tc.term.SetMouse(false);
  tc.con.MouseReset();
  tc.term.Click(3, 3, 1).Keys("y");
  Field f{"N", 15, 50, 50};
  f.upper = true;
  f.Run(tc);
  EXPECT_EQ(f.exit, 'Y');
  EXPECT_EQ(f.row, 15);
}

}  // namespace
}  // namespace tw
