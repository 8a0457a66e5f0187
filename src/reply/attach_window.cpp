/*
 * Asks for a file name and its directory in a field window, checks that the file exists and copies
 * it into the work directory under a name of at most eight characters that no file there has. Esc
 * at either field closes the window with nothing copied; a missing or uncopyable file is reported
 * in a timed box. The attachment is filled only after a successful copy.
 */
#include "reply/attach_window.h"

#include <string>

#include "files/dos_error.h"
#include "text/strings.h"
#include "ui/field_window.h"
#include "ui/msg_box.h"
#include "ui/text_in.h"
#include "ui/unique_name.h"

namespace tw {

namespace {

constexpr int kWindow = 3;
constexpr int kFieldWidth = 24;
constexpr int kStoredNameLength = 8;
constexpr int kMessageTicks = 36;
constexpr int kMessageWidth = 38;
constexpr std::size_t kCopyBuffer = 4096;

void CloseWindow(PacketContext& ctx) {
  ctx.windows.Window(ctx.con, kWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
}

void Tell(PacketContext& ctx, std::string_view text) {
  const PopupColours colours{ctx.settings.attr.box, ctx.settings.attr.boxText, ctx.settings.attr.boxText};
  ctx.con.Locate(13, std::nullopt, false);
  ctx.con.PlayTune(tune::kProblem);
  MsgBox(ctx.con, ctx.msgBox, text, kMessageWidth, colours);
  ctx.con.Delay(kMessageTicks);
  MsgBox(ctx.con, ctx.msgBox, "", kMessageWidth, colours);
}

// The bare number UniqueName gives for the work directory.
std::string UniqueNumber(PacketContext& ctx) {
  const std::string& work = ctx.packet.data.workDirectory;
  std::string name = UniqueName(ctx.files, ctx.con.clock(), work);
  // With no backslash, find_last_of gives npos and npos + 1 is 0, so the whole name is kept.
  return name.substr(name.find_last_of('\\') + 1);
}

// Two unique numbers joined and cut to eight digits; moved on while a file
// of that name is there, so that another reply's copy is never overwritten.
std::string StoredName(PacketContext& ctx) {
  // When the name is taken, it is read as a number, raised by one and cut to eight characters
  // again, until no file has it.
  std::string name = (UniqueNumber(ctx) + UniqueNumber(ctx)).substr(0, kStoredNameLength);
  const std::string& work = ctx.packet.data.workDirectory;
  while (ctx.files.FileExists(work + name)) {
    long long n = std::stoll(name) + 1;
    name = std::to_string(n).substr(0, kStoredNameLength);
  }
  // The FileExists probes may leave a DOS error set; it is cleared so the check after the copy
  // sees only the copy's result.
  ctx.files.SetDosError(0);
  return name;
}

}  // namespace

bool AttachFile(PacketContext& ctx, ReplyAttachment& attachment) {
  Console& con = ctx.con;
  const int box = ctx.settings.attr.box;
  const int boxText = ctx.settings.attr.boxText;
  OpenFieldWindow(con, ctx.windows, kWindow, box);
  const int r = PopupRowShift(con), c = PopupColumnShift(con);
  con.PrintAt("Filename :", 13 + r, 22 + c, boxText);
  con.PrintAt("Path     :", 14 + r, 22 + c, boxText);

  std::string name = attachment.name;
  std::string path = attachment.path;
  int exit = kFieldNext;
  con.Locate(13 + r, 34 + c, true);
  TextIn(con, name, kFieldWidth, false, true, exit, boxText);
  if (exit == kFieldCancel) {
    CloseWindow(ctx);
    attachment.name.clear();
    return false;
  }
  con.Locate(14 + r, 34 + c, true);
  TextIn(con, path, kFieldWidth, false, true, exit, boxText);
  CloseWindow(ctx);
  // Esc at the path field returns with attachment as it was.
  if (exit == kFieldCancel) return false;

  name = TrimText(name);
  path = TrimText(path);
  // A separator is added only to a non-empty path, so an empty path makes source the name alone.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  const std::string source = path + name;
  const bool found = !name.empty() && ctx.files.FileExists(source);
  ctx.files.SetDosError(0);
  if (!found) {
    Tell(ctx, "I can't find this file... try again!");
    attachment.name.clear();
    return false;
  }
  const std::string stored = StoredName(ctx);
  int stage = 0;
  ctx.files.CopyFile(source, ctx.packet.data.workDirectory + stored, std::string(kCopyBuffer, ' '), stage);
  if (const int error = ctx.files.DosError(); error != 0) {
    ctx.files.SetDosError(0);
    Tell(ctx, "The file could not be copied: " + NumberedErrorText(error));
    attachment.name.clear();
    return false;
  }
  attachment.name = AsciiUpperCopy(name);
  attachment.path = path;
  attachment.storedName = stored;
  return true;
}

}  // namespace tw
