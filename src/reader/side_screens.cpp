// The packet's side screens: the bulletin picker, the new-files list, the
// news, the welcome and the good-bye screen.
#include <string>
#include <string_view>
#include <vector>

#include "text/strings.h"
#include "qwk/safe_name.h"
#include "reader/side_screens.h"
#include "ui/text_viewer.h"
#include "ui/msg_box.h"
#include "ui/vert_menu.h"

namespace tw {

namespace {

constexpr int kPickerRow = 8;
constexpr int kPickerCol = 53;
constexpr int kPickerWidth = 8;
constexpr int kPickerRowLimit = 18;

// The box that tells the user a screen is missing, in the BOX and BOXTEXT
// colours; the pop-up colours are put back afterwards.
void MissingNotice(PacketContext& ctx, std::string_view text, int width) {
  ctx.con.Locate(12, 1, false);
  const PopupColours kept = ctx.popupColours;
  ctx.popupColours.frame = ctx.settings.attr.box;
  ctx.popupColours.text = ctx.settings.attr.boxText;
  MsgBox(ctx.con, ctx.msgBox, text, width, ctx.popupColours);
  ctx.con.PlayTune(tune::kNotFound);
  ctx.con.WaitKey();
  MsgBox(ctx.con, ctx.msgBox, "", width, ctx.popupColours);
  ctx.popupColours.frame = kept.frame;
  ctx.popupColours.text = kept.text;
}

// A file named by the packet: only its bare name counts, so it can only be a
// file of the work directory.
void ShowSideFile(PacketContext& ctx, std::string_view packetName, std::string_view missing,
                  int width) {
  const std::string name = SafeBareName(TrimText(packetName));
  const std::string path = ctx.packet.data.workDirectory + name;
  if (!name.empty() && ctx.files.FileExists(path)) {
    ShowTextFile(ctx.con, ctx.files, path);
  } else {
    MissingNotice(ctx, missing, width);
  }
}

}  // namespace

void ShowBulletins(PacketContext& ctx) {
  const std::string pattern = ctx.packet.data.workDirectory + "blt*.*";
  const int count = ctx.files.CountFiles(pattern);
  if (count <= 0) {
    MissingNotice(ctx, "There are no Bulletins!", 23);
    return;
  }
  std::vector<std::string> list(static_cast<std::size_t>(count) + 1);
  list[0] = pattern;
  ctx.files.ListNames(list);
  std::vector<std::string> names(list.begin() + 1, list.end());

  VertMenuState menu;
  int current = count;
  for (;;) {
    ctx.con.Locate(kPickerRow, kPickerCol, false);
    ctx.con.MouseShow();
    std::string key;
    int rowLimit = kPickerRowLimit + ctx.con.Rows() - kScreenRows;
    MenuMode menuMode = kMenuModal;
    VertMenu(ctx.con, menu, names, current, kPickerWidth, rowLimit, key, menuMode,
             ctx.popupColours);
    ctx.con.MouseHide();
    const int k = KeyNumber(key);
    if (k != kEnter && k != kSpace) return;
    if (current < 1 || current > count) return;
    ShowTextFile(ctx.con, ctx.files,
                 ctx.packet.data.workDirectory + TrimText(names[static_cast<std::size_t>(current) - 1]));
  }
}

void ShowNewFiles(PacketContext& ctx) {
  ShowSideFile(ctx, "newfiles.dat", "There is no File List!", 23);
}

void ShowNews(PacketContext& ctx) {
  ShowSideFile(ctx, ctx.packet.data.control.packetFiles[1], "There is no News!", 18);
}

void ShowWelcome(PacketContext& ctx) {
  ShowSideFile(ctx, ctx.packet.data.control.packetFiles[0], "There is no Welcome screen!", 28);
}

void ShowGoodbye(PacketContext& ctx) {
  ShowSideFile(ctx, ctx.packet.data.control.packetFiles[2], "There is no Good-Bye screen!", 28);
}

}  // namespace tw
