/*
 * Edits a row of screen cells in place. The screen itself is the buffer: ScreenField reads it back
 * with ScreenCell and writes it with PrintAt. Its Run loop waits for a key or click, hands keys to
 * Extended or Character, and stops when one of them returns something other than kGoOn. EditField
 * then copies the cells into the caller's string, repaints them in the done attribute and restores
 * the cursor.
 */
#include "ui/edit_field.h"

#include <algorithm>

#include "text/strings.h"

namespace tw {

namespace {

// Checks single characters only, so a text like "1-2e" still gets through.
bool NumberCharacter(int code) {
  return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' ||
         code == 'E' || code == 'e';
}

// What a key handler returns when the field goes on; every real exit code
// (a character code, minus a scan code, a click) differs from it.
constexpr int kGoOn = -100000;

// Example: "AB  " gives 2; a blank or empty text gives 0.
int UsedLength(const std::string& text) {
  auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// Holds original by reference, so the string must outlive the object. EditField passes its local
// copy, which Alt+R rewrites from.
class ScreenField {
 public:
  // last_ is cut at the screen's last column. Example: col 75 with 10 characters on 80 columns
  // gives 84, cut to 80.
  ScreenField(Console& con, const std::string& original, bool numberOnly, bool upperCase,
              int editAttr, int row, int col)
      : con_(con),
        original_(original),
        numberOnly_(numberOnly),
        upperCase_(upperCase),
        editAttr_(editAttr),
        row_(row),
        first_(col),
        last_(std::min(col + static_cast<int>(original.size()) - 1, con.Cols())) {}

  int first() const { return first_; }
  int last() const { return last_; }

  // Runs the field until an ending key or click; returns the exit code and
  // the cursor column, and the clicked cell for a click.
  int Run(int& cursorCol, int& clickRow, int& clickCol) {
    WriteOriginal();
    cursor_ = std::clamp(cursorCol, first_, last_);
    // Each run starts in overwrite mode with the underline cursor.
    SetInsert(false);
    for (;;) {
      con_.Locate(row_, cursor_, true);
      con_.MouseShow();
      std::string key;
      int click = 0;
      // Polls until a key arrives. The left button over the field only moves the cursor and keeps
      // waiting; any other single button ends the field with its cell.
      while ((key = con_.ReadKey()).empty()) {
        if (!con_.MousePresent()) continue;
        int r = 0, c = 0, buttons = 0;
        con_.MouseState(r, c, buttons);
        click = buttons == 1 ? kClickLeft : buttons == 2 ? kClickRight : buttons == 4 ? kClickMiddle : 0;
        if (click == kClickLeft && r == row_ && c >= first_ && c <= last_) {
          if (c != cursor_) {
            cursor_ = c;
            con_.Locate(row_, cursor_, true);
          }
          click = 0;
        } else if (click != 0) {
          clickRow = r;
          clickCol = c;
          break;
        }
      }
      con_.MouseHide();
      if (click != 0) {
        cursorCol = cursor_;
        return click;
      }
      int exitCode = kGoOn;
      // Extended keys arrive as a NUL byte followed by the scan code.
      if (key[0] == '\0' && key.size() >= 2) {
        exitCode = Extended(static_cast<unsigned char>(key[1]));
      } else {
        exitCode = Character(static_cast<unsigned char>(key[0]));
      }
      if (exitCode != kGoOn) {
        cursorCol = cursor_;
        return exitCode;
      }
    }
  }

  // The field's characters as they stand on screen.
  std::string Characters() const {
    std::string s;
    for (int c = first_; c <= last_; ++c) s += Char(c);
    return s;
  }

 private:
  char Char(int c) const { return static_cast<char>(con_.ScreenCell(row_, c, 0)); }
  void PutChar(int c, char ch) { con_.PrintAt(std::string_view(&ch, 1), row_, c, kKeepAttribute); }

  void WriteOriginal() {
    std::string shown = original_.substr(0, static_cast<std::size_t>(last_ - first_ + 1));
    if (upperCase_) shown = AsciiUpperCopy(shown);
    con_.PrintAt(shown, row_, first_, editAttr_);
  }

  void SetInsert(bool on) {
    insert_ = on;
    con_.SetCursorShape(on ? CursorShape::HalfBlock : CursorShape::Underline);
  }

  // The characters right of the cursor move one column left onto it.
  void DeleteAtCursor() {
    // Example: "ABCD" with the cursor on "B" becomes "ACD ".
    for (int c = cursor_; c < last_; ++c) PutChar(c, Char(c + 1));
    PutChar(last_, ' ');
  }

  // Return the exit code, or kGoOn to go on editing.
  int Extended(int scanCode) {
    switch (scanCode) {
      case scan::kLeft:
        // Left at the first column, like Right at the last, leaves the field with minus the scan
        // code.
        if (cursor_ == first_) return -scanCode;
        --cursor_;
        return kGoOn;
      case scan::kRight:
        if (cursor_ == last_) return -scanCode;
        ++cursor_;
        return kGoOn;
      case scan::kHome:
        cursor_ = first_;
        return kGoOn;
      case scan::kEnd: {
        int c = last_;
        while (c >= first_ && Char(c) == ' ') --c;
        // The cursor goes one past the last non-blank, held inside the field. Example: "AB  " in
        // columns 10-13 puts it on 12, a full field on 13 and a blank one on 10.
        cursor_ = c < first_ ? first_ : std::min(c + 1, last_);
        return kGoOn;
      }
      case scan::kDel:
        DeleteAtCursor();
        return kGoOn;
      case scan::kIns:
        SetInsert(!insert_);
        return kGoOn;
      case scan::kAltC:
        con_.ClearRect(row_, first_, row_, last_, editAttr_);
        cursor_ = first_;
        return kGoOn;
      case scan::kAltR:
        WriteOriginal();
        return kGoOn;
      default:
        return -scanCode;
    }
  }

  int Character(int code) {
    if (code == kBackspace) {
      // Backspace at the first column ends the field with the backspace code.
      if (cursor_ == first_) return code;
      --cursor_;
      DeleteAtCursor();
      return kGoOn;
    }
    // Other control codes, Enter and Esc among them, end the field.
    if (code < 32) return code;
    if (numberOnly_ && !NumberCharacter(code)) return kGoOn;
    char ch = static_cast<char>(code);
    if (upperCase_) ch = AsciiUpper(ch);
    if (insert_) {
      // Insert mode shifts the rest right, and the last column's character is lost.
      for (int c = last_; c > cursor_; --c) PutChar(c, Char(c - 1));
    }
    PutChar(cursor_, ch);
    // A character typed into the last column ends the field with its code, and the cursor stays
    // there.
    if (cursor_ == last_) return static_cast<unsigned char>(ch);
    ++cursor_;
    return kGoOn;
  }

  Console& con_;
  const std::string& original_;
  bool numberOnly_;
  bool upperCase_;
  int editAttr_;
  int row_;
  int first_;
  int last_;
  int cursor_ = 0;
  bool insert_ = false;
};

}  // namespace

void EditField(Console& con, std::string& text, int& usedLength, int& exitCode, bool numberOnly,
               bool upperCase, int doneAttr, int editAttr, int& row, int& col, int& cursorCol) {
  exitCode = 0;
  usedLength = UsedLength(text);
  // Returns without drawing or reading; usedLength is already set for the caller.
  if (text.empty() || !con.screen().Valid(row, col)) return;

  const std::string original = text;
  const Cursor savedCursor = con.cursor();
  con.MouseHide();
  ScreenField field(con, original, numberOnly, upperCase, editAttr, row, col);
  int clickRow = row, clickCol = col;
  exitCode = field.Run(cursorCol, clickRow, clickCol);

  // Only the field's columns are replaced, so characters beyond the screen's edge come back as
  // given.
  text.replace(0, static_cast<std::size_t>(field.last() - field.first() + 1), field.Characters());
  usedLength = UsedLength(text);
  con.PaintRect(row, field.first(), row, field.last(), doneAttr);
  // Takes the click codes to lie above every character code and negative scan code.
  if (exitCode >= kClickLeft) {
    row = clickRow;
    col = clickCol;
  }
  con.MouseShow();
  con.SetCursorShape(savedCursor.shape);
  // The nullopt row and column leave the cursor where it is, restoring only its visibility.
  con.Locate(std::nullopt, std::nullopt, savedCursor.visible);
}

}  // namespace tw
