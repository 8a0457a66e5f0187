#pragma once
// The backdrop of the reader's full-screen lists (the conference list, the
// packet search's hits): the background character over every row between
// the help line and the status line, and the help line with the arrows, its
// text, and its keys' letters in yellow.
#include <span>
#include <string_view>

#include "session/packet_context.h"

namespace tw {

inline constexpr int kKeyLetterAttr = 30;

// A key of the help line: its letters and the column they start at.
struct HelpKey {
  std::string_view text;
  int col = 1;
};

// help follows the arrows on row 1, from column 6.
void DrawListBackdrop(PacketContext& ctx, std::string_view help, std::span<const HelpKey> keys);

}  // namespace tw
