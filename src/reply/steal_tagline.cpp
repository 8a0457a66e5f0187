/*
 * Runs the steal-tagline command: the message's tagline goes into an edit field in a pop-up
 * window, which closes before the field's ending is checked, and accepted text is appended to the
 * tagline file.
 */
#include "reply/steal_tagline.h"

#include <string>

#include "reply/taglines.h"
#include "ui/text_in.h"
#include "ui/window_manager.h"

namespace tw {

namespace {

constexpr int kStealWindow = 1;

}  // namespace

void StealTagline(PacketContext& ctx, const ReaderState& reader) {
  Console& con = ctx.con;
  std::string text = StolenTagline(reader.messageLines);
  const int attr = ctx.settings.attr.tagPopup;
  ctx.windows.Window(con, kStealWindow, WindowManager::kOpen, 2, 6, 5, 73, attr);
  con.PrintAt("Edit tagline, <Enter> to accept tagline, <Esc> to exit", 3, 13, attr);
  int fieldExit = kFieldNext;
  con.Locate(4, 9, true);
  TextIn(con, text, kTaglineFieldWidth, false, false, fieldExit, attr);
  ctx.windows.Window(con, kStealWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
  // Esc discards the edited text; the window is already closed either way, so nothing is left on
  // screen.
  if (fieldExit == kFieldCancel) return;
  AppendTagline(ctx.files, text);
}

}  // namespace tw
