#pragma once
// The Shell command of the packet list and the reader: the user's
// interactive shell on a cleared screen, with a line that says how to come
// back. An external program may change the current drive and directory;
// SavedPlace puts them back afterwards.
#include <string>
#include <string_view>

namespace tw {

class Console;
class DosFiles;
class CommandScreen;

inline constexpr std::string_view kShellBanner =
    "echo                          Type EXIT to return to Tarnwick";

// The current drive and directory, to go back to after an external program.
struct SavedPlace {
  explicit SavedPlace(DosFiles& files);
  void GoBack(DosFiles& files) const;
  std::string drive;
  std::string directory;
};

// Clears the screen, shows the banner and runs the interactive shell; the
// drive and directory are those of before when it returns.
void RunShell(Console& con, DosFiles& files, CommandScreen& commands);

}  // namespace tw
