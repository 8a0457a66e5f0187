#include "ui/text_in.h"

#include <algorithm>

#include "text/strings.h"

namespace tw {

namespace {

inline constexpr int kF2 = 60;

// The refusal sound "L16O3EC": two sixteenth notes, E then C of octave 3.
void RefuseSound(Console& con) {
  constexpr int kNoteE3 = 330, kSixteenthTicks = 2;
  // The terminal rings once per tune, so the second note (C, 262 Hz) only keeps its length.
  con.Tone(kNoteE3, kSixteenthTicks);
  con.Delay(kSixteenthTicks);
}

class TextField {
 public:
  // A width below maxLen makes the field scroll; otherwise it shows every
  // position and may wrap onto the next rows.
  TextField(Console& con, const std::string& original, int width, int maxLen, bool digitsOnly,
            bool upperCase, int attr)
      : con_(con),
        original_(original),
        maxLen_(maxLen),
        width_(std::min(width, maxLen)),
        digitsOnly_(digitsOnly),
        upperCase_(upperCase),
        attr_(attr),
        cols_(con.Cols()),
        start_((con.CursorRow() - 1) * cols_ + (con.CursorColumn() - 1)) {}

  // Runs the field; returns the fieldExit and leaves the edited text in text.
  int Run(std::string& text) {
    Start(original_);
    while (pos_ <= maxLen_) {
      if (insert_ && pos_ > len_) SetInsert(false);
      KeepCursorInView();
      ShowCursor();
      std::string key;
      while ((key = con_.ReadKey()).empty()) {
      }
      if (key[0] == '\0' && key.size() >= 2) {
        Extended(static_cast<unsigned char>(key[1]));
      } else {
        Character(static_cast<unsigned char>(key[0]));
      }
    }
    SetInsert(false);
    text = copy_.substr(0, static_cast<std::size_t>(len_));
    con_.Locate(std::nullopt, std::nullopt, false);
    return exit_;
  }

 private:
  // (Re)starts editing from a text: blank-padded field, first position, overwrite.
  void Start(const std::string& text) {
    copy_ = text;
    copy_.resize(static_cast<std::size_t>(maxLen_), ' ');
    len_ = static_cast<int>(text.size());
    pos_ = 1;
    offset_ = 0;
    SetInsert(false);
    exit_ = kFieldNext;
    Redraw(1);
  }

  bool Scrolls() const { return width_ < maxLen_; }

  void Done(int exitCode) {
    exit_ = exitCode;
    pos_ = maxLen_ + 1;
  }

  // Screen cell of field position p (1-based); the field wraps like PrintAt.
  void CellOf(int p, int& row, int& col) const {
    int linear = start_ + p - 1 - offset_;
    row = linear / cols_ + 1;
    col = linear % cols_ + 1;
  }

  // Writes the copy from position p to the field's end; a scrolling field
  // writes what its columns show.
  void Redraw(int p) {
    if (Scrolls()) p = offset_ + 1;
    if (p > maxLen_) return;
    int row = 0, col = 0;
    CellOf(p, row, col);
    const std::size_t count = static_cast<std::size_t>(Scrolls() ? width_ : maxLen_ - p + 1);
    con_.PrintAt(std::string_view(copy_).substr(static_cast<std::size_t>(p - 1), count), row, col, attr_);
  }

  // Scrolls the field so that the cursor's position is one of its columns.
  void KeepCursorInView() {
    if (!Scrolls()) return;
    const int shownPos = std::min(pos_, maxLen_);
    int offset = offset_;
    if (shownPos <= offset) offset = shownPos - 1;
    if (shownPos > offset + width_) offset = shownPos - width_;
    if (offset == offset_) return;
    offset_ = offset;
    Redraw(1);
  }

  void ShowCursor() {
    int row = 0, col = 0;
    CellOf(pos_, row, col);
    if (row > con_.Rows()) {
      row = con_.Rows();
      col = cols_;
    }
    con_.Locate(row, col, true);
  }

  void SetInsert(bool on) {
    insert_ = on;
    con_.SetCursorShape(on ? CursorShape::HalfBlock : CursorShape::Underline);
  }

  bool Blank(int p) const { return copy_[static_cast<std::size_t>(p - 1)] == ' '; }

  // Removes the character at pos; a blank enters at the field's end.
  void DeleteAtPos() {
    if (pos_ > len_) return;
    copy_.erase(static_cast<std::size_t>(pos_ - 1), 1);
    copy_ += ' ';
    --len_;
    Redraw(pos_);
  }

  void Extended(int scanCode) {
    switch (scanCode) {
      case scan::kShiftTab:
      case scan::kUp:
        Done(kFieldBack);
        break;
      case kF2:
        Done(kFieldSpecial);
        break;
      case scan::kF10:
        Done(kFieldAccept);
        break;
      case scan::kDown:
        Done(kFieldNext);
        break;
      case scan::kAltC:
        Start(std::string());
        break;
      case scan::kAltR:
        Start(original_);
        break;
      case scan::kHome:
        pos_ = 1;
        break;
      case scan::kEnd:
        pos_ = len_ + 1;
        break;
      case scan::kLeft:
        if (pos_ == 1)
          Done(kFieldBack);
        else
          --pos_;
        break;
      case scan::kRight:
        ++pos_;  // past the field's end the loop ends with kFieldNext
        break;
      case scan::kCtrlLeft:
        if (pos_ > 1) {
          int p = pos_ - 1;
          while (p > 1 && Blank(p)) --p;
          while (p > 1 && !Blank(p - 1)) --p;
          pos_ = p;
        }
        break;
      case scan::kCtrlRight: {
        int p = pos_;
        while (p <= len_ && !Blank(p)) ++p;
        while (p <= len_ && Blank(p)) ++p;
        if (p <= len_) pos_ = p;
        break;
      }
      case scan::kCtrlEnd:
        if (pos_ <= len_) {
          std::fill(copy_.begin() + (pos_ - 1), copy_.begin() + len_, ' ');
          len_ = pos_ - 1;
          Redraw(pos_);
        }
        break;
      case scan::kDel:
        DeleteAtPos();
        break;
      case scan::kIns:
        if (insert_)
          SetInsert(false);
        else if (pos_ <= len_ && len_ < maxLen_)
          SetInsert(true);
        break;
      default:
        break;
    }
  }

  void Character(int code) {
    if (code < 32) {
      switch (code) {
        case kBackspace:
          if (pos_ > 1) {
            --pos_;
            DeleteAtPos();
          }
          break;
        case kTab:
        case kEnter:
          Done(kFieldNext);
          break;
        case kEscape:
          Done(kFieldCancel);
          break;
        default:
          break;
      }
      return;
    }
    if (upperCase_) code = AsciiUpper(code);
    if (digitsOnly_ && (code < '0' || code > '9')) {
      RefuseSound(con_);
      return;
    }
    int old = pos_;
    char ch = static_cast<char>(code);
    ++pos_;
    if (insert_) {
      copy_.insert(copy_.begin() + (old - 1), ch);
      copy_.pop_back();
      ++len_;
      Redraw(old);
      if (len_ >= maxLen_) Done(kFieldNext);
    } else {
      copy_[static_cast<std::size_t>(old - 1)] = ch;
      Redraw(old);
      if (old > len_) len_ = old;
      if (len_ == maxLen_ && pos_ > len_) Done(kFieldNext);
    }
  }

  Console& con_;
  const std::string& original_;
  int maxLen_;
  int width_;  // columns on screen
  bool digitsOnly_;
  bool upperCase_;
  int attr_;
  int cols_;   // the screen's width when the field began: its cells wrap at it
  int start_;  // linear cell index of the field's first column
  std::string copy_;
  int len_ = 0;
  int pos_ = 1;
  int offset_ = 0;  // positions scrolled out on the left
  bool insert_ = false;
  int exit_ = kFieldNext;
};

}  // namespace

void TextIn(Console& con, std::string& text, int maxLen, bool digitsOnly, bool upperCase,
            int& fieldExit, int attr) {
  fieldExit = kFieldNext;
  if (maxLen < 0 || text.size() > static_cast<std::size_t>(maxLen)) return;
  const std::string original = text;
  TextField field(con, original, maxLen, maxLen, digitsOnly, upperCase, attr);
  fieldExit = field.Run(text);
}

void ScrollingTextIn(Console& con, std::string& text, int width, int maxLen, bool upperCase,
                     int& fieldExit, int attr) {
  fieldExit = kFieldNext;
  if (width < 1 || maxLen < 0 || text.size() > static_cast<std::size_t>(maxLen)) return;
  const std::string original = text;
  TextField field(con, original, width, maxLen, false, upperCase, attr);
  fieldExit = field.Run(text);
}

}  // namespace tw
