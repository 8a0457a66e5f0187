#pragma once
// What the lists the user edits with Alt keys (taglines, the pick list)
// share: their colours and the notice that the last entry stays.
#include <string_view>

#include "session/packet_context.h"
#include "ui/popup_colours.h"

namespace tw {

// The popup colours with frame and items in attr.
PopupColours ListColours(const PacketContext& ctx, int attr);

// The notice of a list that keeps its last entry: text in a box of width
// whose top edge is on row, shown for two seconds in the BOX colours.
void ShowKeptLastEntry(PacketContext& ctx, std::string_view text, int width, int row);

}  // namespace tw
