/*
 * Hides the mouse, fills rows 2 to the next-to-last with the background character, then writes the
 * help line on row 1 and paints each key's letters over it.
 */
#include "reader/list_backdrop.h"

#include <algorithm>
#include <string>

#include "ui/status_line.h"

namespace tw {

void DrawListBackdrop(PacketContext& ctx, std::string_view help, std::span<const HelpKey> keys) {
  Console& con = ctx.con;
  con.MouseHide();
  con.Locate(std::nullopt, std::nullopt, false);
  const std::string background(static_cast<std::size_t>(con.Cols()), static_cast<char>(ctx.settings.bgChar));
  for (int row = 2; row < con.Rows(); ++row) con.PrintAt(background, row, 1, ctx.settings.attr.menuBg);
  std::string top = "  \x18 \x19 ";
  top += help;
  // Only pads: a help text wider than the screen is kept whole, not cut.
  top.resize(std::max(top.size(), static_cast<std::size_t>(con.Cols())), ' ');
  con.PrintAt(top, 1, 1, kStatusLineAttr);
  for (const HelpKey& key : keys) con.PrintAt(key.text, 1, key.col, kKeyLetterAttr);
}

}  // namespace tw
