/*
 * Runs VertMenu one step per Poll, so the caller can handle the list's own keys between steps.
 * Poll and Close share state_ and the menu mode, and Poll closes the menu itself once VertMenu
 * reports it finished. ShowKeptLastEntry is a separate timed notice.
 */
#include "reply/list_menu.h"

#include "terminal/console.h"
#include "ui/msg_box.h"

namespace tw {

namespace {

constexpr int kNoticeTicks = 36;

}  // namespace

ListMenu::ListMenu(PacketContext& ctx, const std::vector<std::string>& list, const ListMenuLayout& layout)
    : ctx_(ctx), items_(list), layout_(layout), colours_(ctx.popupColours) {
  colours_.frame = layout.attr;
  colours_.text = layout.attr;
  ctx_.con.Locate(layout.top, layout.left, false);
}

std::optional<int> ListMenu::Poll(int& current) {
  Console& con = ctx_.con;
  std::string key;
  // A taller screen shows more of the list.
  int rowLimit = layout_.rowLimit + con.Rows() - kScreenRows;
  con.MouseShow();
  VertMenu(con, state_, items_, current, layout_.width, rowLimit, key, mode_, colours_);
  con.MouseHide();
  con.PrintAt(layout_.label, layout_.top, layout_.labelCol, layout_.labelAttr);
  if (mode_ == kMenuFinished) {
    // Closed before finished_ is set, so a caller that sees Finished() finds the menu already
    // gone.
    Close(current);
    finished_ = true;
  }
  if (key.empty()) return std::nullopt;
  return KeyNumber(key);
}

void ListMenu::Close(int& current) {
  std::string none;
  int rowLimit = layout_.rowLimit + ctx_.con.Rows() - kScreenRows;
  // A local mode, so mode_ keeps the value the last poll left.
  MenuMode closeMode = kMenuClose;
  VertMenu(ctx_.con, state_, items_, current, layout_.width, rowLimit, none, closeMode, colours_);
}

void ShowKeptLastEntry(PacketContext& ctx, std::string_view text, int width, int row) {
  Console& con = ctx.con;
  con.Locate(row, std::nullopt, false);
  const PopupColours colours{ctx.settings.attr.box, ctx.settings.attr.boxText, ctx.settings.attr.boxText};
  MsgBox(con, ctx.msgBox, text, width, colours);
  con.Delay(kNoticeTicks);
  // Drawing an empty box of the same width and colours clears the notice.
  MsgBox(con, ctx.msgBox, "", width, colours);
}

}  // namespace tw
