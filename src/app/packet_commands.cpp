#include "app/packet_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "config/configure_command.h"
#include "ui/shell_command.h"
#include "host/command_runner.h"
#include "files/dos_names.h"
#include "text/strings.h"
#include "ui/edit_field.h"
#include "ui/text_in.h"

namespace tw {

namespace {


// The pop-up colours switched to the box colours for a command's question,
// and back again when it ends.
class BoxColours {
 public:
  explicit BoxColours(App& app)
      : colours_(app.state.popupColours), frame_(colours_.frame), text_(colours_.text) {
    colours_.frame = app.state.settings.attr.box;
    colours_.text = app.state.settings.attr.boxText;
  }
  ~BoxColours() { Restore(); }
  BoxColours(const BoxColours&) = delete;
  BoxColours& operator=(const BoxColours&) = delete;
  void Restore() {
    colours_.frame = frame_;
    colours_.text = text_;
  }

 private:
  PopupColours& colours_;
  int frame_;
  int text_;
};

// True when a packet item is highlighted: the commands that change a
// packet have nothing to act on otherwise (the name kept from the last
// packet item is not the highlighted one).
bool OnPacket(App& app, const PacketListing& listing) {
  return app.state.listSelection >= 1 && app.state.listSelection <= listing.packetCount;
}

// The decimal number at the start of a text: leading blanks skipped, 0 when
// there are no digits.
int NumberValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  int value = 0;
  for (; i != std::string_view::npos && i < text.size() &&
         std::isdigit(static_cast<unsigned char>(text[i]));
       ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}


// The rename field: 13 columns as for a DOS name, scrolling for a host name.
constexpr int kRenameFieldWidth = 13;
constexpr int kRenameNameLength = 64;

// newName with the extension in lower case when oldName's has no upper-case
// letter: "enigma-large.qwk" becomes "enigma-large.qw1".
std::string WithExtensionCaseOf(std::string_view oldName, std::string newName) {
  const std::size_t oldDot = oldName.rfind('.');
  const std::size_t newDot = newName.rfind('.');
  if (oldDot == std::string_view::npos || newDot == std::string::npos) return newName;
  const std::string_view oldExtension = oldName.substr(oldDot + 1);
  if (std::any_of(oldExtension.begin(), oldExtension.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return newName;
  for (std::size_t i = newDot + 1; i < newName.size(); ++i) newName[i] = AsciiLower(newName[i]);
  return newName;
}

}  // namespace

std::string RenamedPacketName(std::string_view name, int k) {
  std::string_view lastTwo = name.size() >= 2 ? name.substr(name.size() - 2) : name;
  int n = !lastTwo.empty() && AsciiUpper(lastTwo[0]) == 'W'
              ? NumberValue(lastTwo.substr(1))
              : NumberValue(lastTwo);
  int number = n + k;
  std::string extension = (number < 10 ? "QW" : "Q") + std::to_string(number);
  std::size_t dot = name.rfind('.');
  return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot)) + "." +
         extension;
}

ListAction DeletePacket(App& app, const PacketListing& listing) {
  Console& con = app.con;
  if (!OnPacket(app, listing)) {
    con.PlayTune(tune::kRefused);
    return ListAction::Continue;
  }
  con.WaitForButtonsUp();
  con.Locate(14, 1, false);
  BoxColours box(app);
  MsgBox(con, app.msgBox, "Delete this Packet?", 22, app.state.popupColours);
  con.MouseShow();
  con.Delay(5);
  std::string answer = "N";
  const int rowShift = PopupRowShift(con), colShift = PopupColumnShift(con);
  int used = 0, exitCode = 0, row = 15 + rowShift, col = 50 + colShift, cursorCol = 50 + colShift;
  EditField(con, answer, used, exitCode, false, true, app.state.popupColours.text,
            app.state.popupColours.text, row, col, cursorCol);
  con.MouseHide();
  bool yes = exitCode == 'Y' || (exitCode == kClickLeft && col < 41 + colShift);
  box.Restore();
  MsgBox(con, app.msgBox, "", 22, app.state.popupColours);
  if (!yes) return ListAction::Continue;
  app.files.DeleteFile(app.state.settings.qwkDir + app.state.packetFileName);
  app.files.SetDosError(0);
  --app.state.listSelection;
  return ListAction::Rebuild;
}

ListAction RenamePacket(App& app, const PacketListing& listing) {
  Console& con = app.con;
  DosFiles& files = app.files;
  const std::string& qwkDir = app.state.settings.qwkDir;
  const std::string& oldName = app.state.packetFileName;
  if (!OnPacket(app, listing)) {
    con.PlayTune(tune::kRefused);
    return ListAction::Continue;
  }
  // A packet whose host name is no 8.3 name (the list shows it, not its
  // alias) is offered under that name, its case kept; the alias would
  // become the packet's new name on the host.
  const std::optional<std::filesystem::path> oldHost = files.HostPath(qwkDir + oldName);
  files.SetDosError(0);
  const std::string hostName = oldHost ? oldHost->filename().string() : oldName;
  const bool shortName = IsShortName(hostName);
  const std::string& shownName = shortName ? oldName : hostName;
  if (shownName.size() >= 2 && shownName.compare(shownName.size() - 2, 2, "99") == 0) {
    con.PlayTune(tune::kProblem);
    return ListAction::Continue;
  }
  std::string newName;
  for (int k = 1;; ++k) {
    newName = RenamedPacketName(shownName, k);
    if (!shortName) newName = WithExtensionCaseOf(shownName, newName);
    if (!files.FileExists(qwkDir + newName)) break;
  }
  files.SetDosError(0);

  con.Locate(14, 1, false);
  BoxColours box(app);
  const int boxText = app.state.settings.attr.boxText;
  MsgBox(con, app.msgBox, "Rename this packet to : ", 37, app.state.popupColours);
  con.Locate(15 + PopupRowShift(con), 46 + PopupColumnShift(con), false);
  int fieldExit = 0;
  // A host name may be longer than the field: it scrolls. Upper case as
  // DOS names were typed, a host name's case as it is.
  ScrollingTextIn(con, newName, kRenameFieldWidth, kRenameNameLength, shortName, fieldExit, boxText);
  MsgBox(con, app.msgBox, "", 37, app.state.popupColours);
  if (fieldExit != kFieldNext) return ListAction::Continue;

  // The typed name stays in QWKDIR: no drive, no directory, no wildcard.
  if (!IsBareFileName(newName)) {
    con.PlayTune(tune::kRefused);
    return ListAction::Rebuild;
  }
  // The packet's own name, in any case or as its alias: nothing to do. The
  // overwrite question would delete the packet before renaming it.
  const std::optional<std::filesystem::path> newHost = files.HostPath(qwkDir + newName);
  files.SetDosError(0);
  if (oldHost && newHost && *oldHost == *newHost) return ListAction::Rebuild;
  if (files.FileExists(qwkDir + newName)) {
    con.Locate(14, 42, false);
    MsgBox(con, app.msgBox, "  ", 41, app.state.popupColours);
    std::string answer = "N";
    int key = 0;
    con.AskYesNo(answer, newName + " already exists, overwrite? ", key, boxText, boxText, 15 + PopupRowShift(con),
                 20 + PopupColumnShift(con));
    // The rebuild draws the whole screen; the box is only forgotten.
    app.msgBox = MsgBoxState{};
    if (key == -scan::kUp || key == kEscape || answer == "N") return ListAction::Rebuild;
    files.DeleteFile(qwkDir + newName);
  }
  files.RenameFile(qwkDir + oldName, qwkDir + newName);
  files.SetDosError(0);
  return ListAction::Rebuild;
}

ListAction SortPackets(App& app) {
  Console& con = app.con;
  std::string answer = !app.state.packetSortMode.empty() && app.state.packetSortMode[0] == 'D'
                           ? "N"
                           : "D";
  con.Locate(14, 1, false);
  BoxColours box(app);
  MsgBox(con, app.msgBox, "Sort by Date or Name (D/N) ?", 30, app.state.popupColours);
  con.Locate(15 + PopupRowShift(con), 54 + PopupColumnShift(con), false);
  int fieldExit = 0;
  TextIn(con, answer, 1, false, true, fieldExit, app.state.settings.attr.boxText);
  box.Restore();
  MsgBox(con, app.msgBox, "", 30, app.state.popupColours);
  if (fieldExit == kFieldCancel) return ListAction::Continue;
  if (answer == "D") app.state.packetSortMode = "DATE";
  if (answer == "N") app.state.packetSortMode = "NAME";
  return ListAction::Rebuild;
}

bool TerminalProgramExists() { return FindProgram("terminal.bat").has_value(); }

ListAction RunTerminal(App& app) {
  SavedPlace saved(app.files);
  app.con.MouseHide();
  app.con.StatusClock(25, 69, 0, 0);
  RunCommand(app.files, app.commands, std::string_view("cls"));
  RunCommand(app.files, app.commands, std::string_view("terminal.bat"));
  saved.GoBack(app.files);
  app.con.MouseShow();
  return ListAction::Rebuild;
}

ListAction RunShell(App& app) {
  RunShell(app.con, app.files, app.commands);
  return ListAction::Rebuild;
}

ListAction Configure(App& app) {
  SettingsContext settingsContext{app.con, app.files, app.commands, app.windows};
  return RunConfigureCommand(settingsContext, app.msgBox, app.state.popupColours, app.SettingsFile())
             ? ListAction::Restart
             : ListAction::Rebuild;
}

ListAction EndProgram(App& app) {
  Console& con = app.con;
  con.StatusClock(25, 69, 0, 0);
  con.SetColor(7, 0);
  con.MouseHide();
  con.ClearScreen();
  // The status row too: the user's terminal should not keep the status line.
  con.ClearRect(con.Rows(), 1, con.Rows(), con.Cols(), 0x07);
  return ListAction::End;
}

}  // namespace tw
