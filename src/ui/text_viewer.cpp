#include "ui/text_viewer.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "terminal/ansi_renderer.h"
#include "terminal/screen.h"
#include "text/line_split.h"

namespace tw {

namespace {

constexpr int kPromptAttr = 0x0F;  // 15 on 0
constexpr int kPlainAttr = 0x07;   // 7 on 0
constexpr char kEndOfText = 26;    // Ctrl-Z
constexpr std::string_view kPagePrompt = "Press any key to continue or <Esc> to exit";
constexpr std::string_view kEndPrompt = "Press any key to continue...        ";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> ReadWholeFile(DosFiles& files, std::string_view name) {
  const std::optional<std::filesystem::path> host = files.HostPath(name);
  if (!host) return std::nullopt;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pager of plain and "@X" text: direct writes into rows 1-24 with its own
// row and column, so a long line wraps onto the next row and a page never
// scrolls away a line the user has not seen.
class Pager {
 public:
  explicit Pager(Console& con) : con_(con) {}

  // False once the user ended the viewing with Esc.
  bool Write(std::string_view text) {
    for (const char c : text) {
      if (col_ > kScreenCols) {
        col_ = 1;
        if (!NextRow()) return false;
      }
      con_.PrintAt(std::string_view(&c, 1), row_, col_, attr_);
      ++col_;
    }
    return true;
  }
  bool EndLine() {
    col_ = 1;
    return NextRow();
  }
  void SetAttribute(int attr) { attr_ = attr; }
  int Attribute() const { return attr_; }

 private:
  bool NextRow() {
    // A taller screen shows more rows a page; lines keep the 80 columns the
    // boards write them for.
    if (++row_ <= kViewerPageRows + con_.Rows() - kScreenRows) return true;
    con_.PrintAt(kPagePrompt, con_.Rows(), 20, kPromptAttr);
    if (con_.WaitKey() == kEscape) return false;
    con_.ClearRect(1, 1, con_.Rows(), con_.Cols(), kPlainAttr);
    row_ = 1;
    return true;
  }

  Console& con_;
  int row_ = 1;
  int col_ = 1;
  int attr_ = kPlainAttr;
};

// Plain or "@X" text; false when the user left with Esc.
bool ShowColourText(Console& con, const std::vector<std::string>& lines) {
  Pager pager(con);
  const std::size_t total = lines.size();
  for (std::size_t n = 0; n < total; ++n) {
    std::string_view rest = lines[n];
    for (std::size_t at = rest.find("@X"); at != std::string_view::npos; at = rest.find("@X")) {
      if (!pager.Write(rest.substr(0, at))) return false;
      rest.remove_prefix(at);
      const char high = rest.size() > 2 ? rest[2] : '\0';
      const char low = rest.size() > 3 ? rest[3] : '\0';
      pager.SetAttribute(ApplyColourCode(pager.Attribute(), high, low));
      rest.remove_prefix(std::min<std::size_t>(4, rest.size()));
    }
    if (!pager.Write(rest)) return false;
    // The last line's end would only bring a page prompt for nothing.
    if (n + 1 < total && !pager.EndLine()) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  if (const std::size_t end = bytes.find(kEndOfText); end != std::string_view::npos)
    bytes = bytes.substr(0, end);
  return SplitLines(bytes);
}

bool IsAnsiText(const std::vector<std::string>& lines) {
  const std::size_t count = std::min<std::size_t>(3, lines.size());
  for (std::size_t k = 0; k < count; ++k)
    if (lines[k].find("\x1b[") != std::string::npos) return true;
  return false;
}

// "@X" followed by two upper-case hexadecimal digits. The first gives the
// background: 0-7 a steady one, 8-F the colour 0-7 blinking, as the boards'
// screens mean it. The second gives the foreground 0-15. A digit that is not
// one of these leaves its part of the colour as it was.
int ApplyColourCode(int attribute, char high, char low) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  if (const int h = HexDigit(high); h >= 0) {
    background = h & 0x07;
    blink = h >= 8;
  }
  if (const int l = HexDigit(low); l >= 0) foreground = l;
  return (blink ? 0x80 : 0) | (background << 4) | foreground;
}

void ShowTextFile(Console& con, DosFiles& files, std::string_view name) {
  con.StatusClock(con.Rows(), con.Cols() - 11, kPlainAttr, 0);
  const std::string bytes = ReadWholeFile(files, name).value_or(std::string());
  const std::vector<std::string> lines = SplitTextLines(bytes);

  SavedArea saved;
  // The size the screen had: a resize while the file is shown must not
  // restore it elsewhere.
  const int rows = con.Rows(), cols = con.Cols();
  con.SaveRect(1, 1, rows, cols, saved);
  const Cursor cursor = con.cursor();
  const int colour = con.CurrentAttribute();
  con.SetColor(7, 0);
  con.ClearScreen();
  con.ClearRect(1, 1, rows, cols, kPlainAttr);
  con.Locate(1, 1);

  bool toEnd = true;
  if (IsAnsiText(lines)) {
    AnsiRenderer renderer(con);
    renderer.Write(bytes);
  } else {
    toEnd = ShowColourText(con, lines);
  }
  if (toEnd) {
    con.PrintAt(kEndPrompt, con.Rows(), 26, kPromptAttr);
    con.WaitKey();
  }

  con.RestoreRect(1, 1, rows, cols, saved);
  int foreground = 7;
  int background = 0;
  SplitAttribute(colour, foreground, background);
  con.SetColor(foreground, background);
  con.Locate(cursor.row, cursor.col, cursor.visible);
}

}  // namespace tw
