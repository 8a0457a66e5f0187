#include "app/error_trap.h"

#include <string>

#include "ui/msg_box.h"

namespace tw {

Next ErrorTrap(App& app, const ProgramError& error) {
  Console& con = app.con;
  con.Locate(16, 1, false);
  std::string_view errorText = DosErrorText(error.number);
  std::string text = " " + std::to_string(error.number) + " " + std::string(errorText);
  // A box left over from the failed screen would be restored over ours later.
  app.msgBox = MsgBoxState{};
  MsgBox(con, app.msgBox, "Oh no, looks like an error:" + text, 31 + static_cast<int>(errorText.size()),
         app.state.popupColours);
  con.Locate(20, 1);
  con.WaitKey();
  con.StatusClock(25, 69, 0, 0);
  return Next::End;
}

}  // namespace tw
