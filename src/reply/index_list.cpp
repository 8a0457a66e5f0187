// The Index command: the conference's messages as a pick list drawn from its
// list file, with the read marks brought up to date and written back.
#include <string>
#include <vector>

#include "text/strings.h"
#include "packet/read_marks.h"
#include "reply/index_list.h"
#include "ui/fast_file.h"
#include "ui/vert_menu.h"

namespace tw {

namespace {

constexpr char kReadMarkChar = static_cast<char>(0xFB);
constexpr int kListTop = 2;
constexpr int kListLeft = 2;
constexpr int kListRowLimit = 22;

// The list file beside the index: its name up to the first "." and ".lst".
std::string ListFileName(const std::string& indexName) {
  return indexName.substr(0, indexName.find('.')) + ".lst";
}

}  // namespace

void ShowIndexList(PacketContext& ctx, ReaderState& reader) {
  PacketSession& packet = ctx.packet;
  const int remembered = reader.messagePosition;
  if (packet.conference.indexName.empty()) return;
  const std::string listFile = packet.data.workDirectory + ListFileName(packet.conference.indexName);
  if (!ctx.files.FileExists(listFile)) return;

  FastFile ff;
  const int count = FastFileLoad(ctx.files, ff, listFile);
  if (ctx.files.DosError() != 0 || count <= 0) return;
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  FastFileGet(ctx.files, ff, lines);

  for (int i = 1; i <= count; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i) - 1];
    if (line.empty()) line = " ";
    line[0] = IsMessageRead(packet.read, packet.conference.slot, i) ? kReadMarkChar : ' ';
  }

  // The menu draws on a copy: it may turn an item of its own into a rule.
  std::vector<std::string> items = lines;
  const int width = static_cast<int>(items.front().size());
  PopupColours colours = ctx.popupColours;
  colours.frame = ctx.settings.attr.ndxPopup;
  colours.text = ctx.settings.attr.ndxPopup;
  const int labelAttr = ctx.settings.attr.ndxPopup & 0x70;  // black on the menu's background
  const bool replies = EndsWithNoCase(packet.conference.indexName, "reply.ndx");

  VertMenuState menu;
  int current = reader.messagePosition;
  MenuMode menuMode = kMenuOpen;
  std::string key;
  do {
    ctx.con.Locate(kListTop, kListLeft, false);
    ctx.con.MouseShow();
    // A taller screen shows more of the list.
    int rowLimit = kListRowLimit + ctx.con.Rows() - kScreenRows;
    VertMenu(ctx.con, menu, items, current, width, rowLimit, key, menuMode, colours);
    ctx.con.MouseHide();
    ctx.con.PrintAt(replies ? "[ Cnf ]" : "[ Msg ]", kListTop, 6, labelAttr);
    ctx.con.PrintAt("[ From ]", kListTop, 16, labelAttr);
    ctx.con.PrintAt("[ To ]", kListTop, 36, labelAttr);
    ctx.con.PrintAt("[ Subject ]", kListTop, 56, labelAttr);
  } while (menuMode != kMenuFinished);

  std::string none;
  int rowLimit = kListRowLimit + ctx.con.Rows() - kScreenRows;
  MenuMode closeMode = kMenuClose;
  VertMenu(ctx.con, menu, items, current, width, rowLimit, none, closeMode, colours);

  reader.messagePosition = KeyNumber(key) == kEscape || current < 1 ? remembered : current;
  FastFileSave(ctx.files, listFile, lines);
  reader.showAsIs = true;
}

}  // namespace tw
