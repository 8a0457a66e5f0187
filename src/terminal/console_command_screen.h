#pragma once
// The CommandScreen of a real program instance: built-in commands draw into
// the Console's Screen, and external programs get the terminal through
// Console::Suspend and Resume.
#include <filesystem>
#include <string_view>

#include "terminal/console.h"
#include "host/command_screen.h"

namespace tw {

class ConsoleCommandScreen : public CommandScreen {
 public:
  explicit ConsoleCommandScreen(Console& console) : con_(console) {}

  // "cls": all 25 rows blank in white on black, the cursor at 1,1.
  void ClearForCommand() override;
  // "type FILE": the file through the ANSI renderer, from the cursor on.
  void TypeFile(const std::filesystem::path& hostFile) override;
  // "echo TEXT": the text and a line end, in white on black as DOS echoes.
  void Echo(std::string_view text) override;
  void HandOver(bool clearTerminal) override { con_.Suspend(clearTerminal); }
  void TakeBack() override { con_.Resume(); }
  void ShowNow() override { con_.Flush(); }

 private:
  Console& con_;
};

}  // namespace tw
