#include "config/configure_command.h"

#include "config/config_program.h"
#include "terminal/console.h"
#include "files/run_command.h"

namespace tw {

bool RunConfigureCommand(SettingsContext& ctx, MsgBoxState& msgBox, const PopupColours& colours,
                         std::string_view settingsFile) {
  Console& con = ctx.con;
  if (auto program = FindConfigProgram(ctx.files)) {
    con.MouseHide();
    con.StatusClock(25, 69, 0, 0);
    // Named as the start-up names it, so that the file edited is the one
    // read again afterwards (also after "tarnwick other.cfg").
    CommandLine line;
    line.command = *program;
    line.paths.emplace_back(settingsFile);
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
