/*
 * Runs a list screen as repeated polls of VertMenu. Each poll draws the menu and reads at most one
 * key, then rewrites the frame labels, and Run looks that key up in the caller's table. When the
 * menu reports itself finished, the poll closes it and Run returns the key that ended it.
 */
#include "ui/list_screen.h"

#include <algorithm>

#include "terminal/keys.h"
#include "terminal/screen.h"

namespace tw {

ListScreen::ListScreen(Console& con, const std::vector<std::string>& items, const ListScreenLayout& layout,
                       const PopupColours& colours)
    : con_(con), items_(items), layout_(layout), colours_(colours) {
  con_.Locate(layout.top, layout.left, false);
}

int ListScreen::Run(int& current, std::span<const ListKey> keys) {
  for (;;) {
    const std::optional<int> code = Poll(current);
    // A finished menu ends the loop before the table is searched; if that poll read no key, the
    // result is 0.
    if (finished_) return code.value_or(0);
    if (!code) continue;
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const ListKey& k) { return k.code == *code; });
    if (key != keys.end() && key->action(current) == ListStep::kLeave) return *code;
  }
}

std::optional<int> ListScreen::Poll(int& current) {
  std::string key;
  int rowLimit = RowLimit();
  con_.MouseShow();
  VertMenu(con_, state_, items_, current, layout_.width, rowLimit, key, mode_, colours_);
  con_.MouseHide();
  for (const ListLabel& label : layout_.labels)
    con_.PrintAt(label.text, label.bottom ? state_.bottom + 1 : layout_.top, label.col, layout_.labelAttr);
  if (mode_ == kMenuFinished) {
    Close(current);
    finished_ = true;
  }
  if (key.empty()) return std::nullopt;
  return KeyNumber(key);
}

int ListScreen::RowLimit() const {
  // A taller screen shows more of the list.
  return layout_.rowLimit + con_.Rows() - kScreenRows;
}

void ListScreen::Close(int& current) {
  std::string none;
  int rowLimit = RowLimit();
  MenuMode closeMode = kMenuClose;
  VertMenu(con_, state_, items_, current, layout_.width, rowLimit, none, closeMode, colours_);
}

}  // namespace tw
