#include "config/configure_command.h"

#include "config/config_program.h"
#include "console/console.h"
#include "console/run_command.h"

namespace tw {

bool RunConfigureCommand(SettingsContext& ctx, MsgBoxState& msgBox, const PopupColours& colours) {
  Console& con = ctx.con;
  if (auto program = FindConfigProgram(ctx.files)) {
    con.MouseHide();
    con.StatusClock(25, 69, 0, 0);
    // Without a name it edits tarnwick.cfg in the current directory.
    CommandLine line;
    line.command = *program;
    RunCommand(ctx.files, ctx.screen, line);
    return true;
  }
  con.Locate(18, 1);
  MsgBox(con, msgBox, "The supplied .CFG does not exist! Can not configure!", 46, colours);
  con.WaitKey();
  MsgBox(con, msgBox, "", 46, colours);
  return false;
}

}  // namespace tw
