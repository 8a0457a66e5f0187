#pragma once
// A list screen: a framed vertical menu run in steps, its labels written on
// the frame after every poll, and the screen's own keys handled between the
// polls through a table. It owns the menu's state and the poll loop, so a
// screen says only what its keys do.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"
#include "ui/popup_colours.h"
#include "ui/vert_menu.h"

namespace tw {

// A text written on the frame's top row (or its bottom edge) from col.
struct ListLabel {
  std::string_view text;
  int col = 1;
  bool bottom = false;
};

struct ListScreenLayout {
  int top = 1;   // the frame's top left corner
  int left = 1;
  int width = 1;
  int rowLimit = 23;  // the last row the frame may use at 80 x 25
  std::vector<ListLabel> labels;
  int labelAttr = 0;
};

// What a key of the table did: the list goes on, or the screen is left.
enum class ListStep { kStay, kLeave };

// A key of a list screen (its KeyNumber) and what it does with the
// highlighted entry.
struct ListKey {
  int code = 0;
  std::function<ListStep(int& current)> action;
};

class ListScreen {
 public:
  // Opens over a copy of items (the menu may turn an entry into a rule on
  // screen).
  ListScreen(Console& con, const std::vector<std::string>& items, const ListScreenLayout& layout,
             const PopupColours& colours);

  // Polls with current highlighted (and following the highlight) until the
  // user chooses or goes back (Enter, Space, Esc: Finished() is then true and
  // the menu is closed) or a key of the table leaves. Returns the key that
  // ended it.
  int Run(int& current, std::span<const ListKey> keys);
  bool Finished() const { return finished_; }
  // Takes the menu away, for a change to the list.
  void Close(int& current);

 private:
  // The last row the frame may use on this screen.
  int RowLimit() const;
  // One poll: the key code that ended it, or nullopt while the user only moves.
  std::optional<int> Poll(int& current);

  Console& con_;
  std::vector<std::string> items_;
  ListScreenLayout layout_;
  PopupColours colours_;
  VertMenuState state_;
  MenuMode mode_ = kMenuOpen;
  bool finished_ = false;
};

}  // namespace tw
