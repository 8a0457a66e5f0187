#include "terminal/console_command_screen.h"

#include "terminal/ansi_renderer.h"

namespace tw {

namespace {

// Keeps the Console's colour of cursor-based output across a built-in.
class ColourKeeper {
 public:
  explicit ColourKeeper(Console& con) : con_(con) { SplitAttribute(con.CurrentAttribute(), fg_, bg_); }
  ~ColourKeeper() { con_.SetColor(fg_, bg_); }
  ColourKeeper(const ColourKeeper&) = delete;
  ColourKeeper& operator=(const ColourKeeper&) = delete;

 private:
  Console& con_;
  int fg_ = 7;
  int bg_ = 0;
};

}  // namespace

void ConsoleCommandScreen::ClearForCommand() {
  con_.ClearRect(1, 1, con_.Rows(), con_.Cols(), MakeAttribute(7, 0));
  con_.Locate(1, 1);
}

// The ANSI colours stay an affair of the rendered file: the Console's own
// colour is back as it was afterwards; the cursor stays where the file left it.
void ConsoleCommandScreen::TypeFile(const std::filesystem::path& hostFile) {
  ColourKeeper keep(con_);
  AnsiRenderer renderer(con_);
  renderer.RenderFile(hostFile);
}

void ConsoleCommandScreen::Echo(std::string_view text) {
  ColourKeeper keep(con_);
  con_.SetColor(7, 0);
  con_.PrintText(text, true);
}

}  // namespace tw
