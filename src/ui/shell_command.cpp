/*
 * Records the current drive and directory, clears the screen, shows the return banner and runs the
 * shell through RunCommand, then restores the place and the mouse.
 */
#include "ui/shell_command.h"

#include "terminal/console.h"
#include "files/dos_files.h"
#include "files/run_command.h"

namespace tw {

SavedPlace::SavedPlace(DosFiles& files)
    : drive(std::string(1, static_cast<char>(files.CurrentDrive())) + ":"), directory(files.CurrentDir(drive)) {}

void SavedPlace::GoBack(DosFiles& files) const {
  files.ChangeDrive(drive);
  files.ChangeDir(directory);
  // Clears any error the drive or directory change set, so none is left pending.
  files.SetDosError(0);
}

void RunShell(Console& con, DosFiles& files, CommandScreen& commands) {
  const SavedPlace saved(files);
  con.StatusClock(25, 69, 0, 0);
  con.MouseHide();
  RunCommand(files, commands, std::string_view("cls"));
  RunCommand(files, commands, kShellBanner);
  RunCommand(files, commands, std::string_view(""));
  saved.GoBack(files);
  con.MouseShow();
}

}  // namespace tw
