#pragma once
// The lists the user edits with Alt keys (taglines, the pick list): a
// vertical menu run in steps, its label written on the frame after every
// poll, so the list's own keys are handled between the polls.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/packet_context.h"
#include "ui/vert_menu.h"

namespace tw {

struct ListMenuLayout {
  int top = 1;   // the frame's top left corner
  int left = 1;
  int width = 1;
  int rowLimit = 23;
  int attr = 0;  // frame and items
  std::string_view label;  // written on the top row from labelCol
  int labelCol = 1;
  int labelAttr = 0;
};

class ListMenu {
 public:
  // Opens over the entries of list (a copy: the menu may turn an entry into
  // a rule on screen).
  ListMenu(PacketContext& ctx, const std::vector<std::string>& list, const ListMenuLayout& layout);

  // One poll with current highlighted (and following the highlight). The
  // key code that ended it, or nullopt while the user only moves. After
  // Enter, Space or Esc the menu is closed and Finished() is true.
  std::optional<int> Poll(int& current);
  bool Finished() const { return finished_; }
  // Takes the menu away, for a change to the list.
  void Close(int& current);

 private:
  PacketContext& ctx_;
  std::vector<std::string> items_;
  ListMenuLayout layout_;
  PopupColours colours_;
  VertMenuState state_;
  MenuMode mode_ = kMenuOpen;
  bool finished_ = false;
};

// The notice of a list that keeps its last entry: text in a box of width
// whose top edge is on row, shown for two seconds in the BOX colours.
void ShowKeptLastEntry(PacketContext& ctx, std::string_view text, int width, int row);

}  // namespace tw
