/*
 * Builds the popup colours shared by the Alt-key lists, and shows the notice that a list keeps its
 * last entry, then clears it.
 */
#include "reply/edited_lists.h"

#include "terminal/console.h"
#include "ui/msg_box.h"

namespace tw {

namespace {

constexpr int kNoticeTicks = 36;

}  // namespace

PopupColours ListColours(const PacketContext& ctx, int attr) {
  // Copied from the session's popup colours, so every field but frame and text keeps its value.
  PopupColours colours = ctx.popupColours;
  colours.frame = attr;
  colours.text = attr;
  return colours;
}

void ShowKeptLastEntry(PacketContext& ctx, std::string_view text, int width, int row) {
  Console& con = ctx.con;
  con.Locate(row, std::nullopt, false);
  const PopupColours colours{ctx.settings.attr.box, ctx.settings.attr.boxText, ctx.settings.attr.boxText};
  MsgBox(con, ctx.msgBox, text, width, colours);
  con.Delay(kNoticeTicks);
  // Redraws the same box with empty text to clear the notice once the delay ends.
  MsgBox(con, ctx.msgBox, "", width, colours);
}

}  // namespace tw
