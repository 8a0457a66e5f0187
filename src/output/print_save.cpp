// Print, Save and the ANSI view of the message on screen.
#include "output/print_save.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "host/host_process.h"
#include "files/run_command.h"
#include "text/strings.h"
#include "output/save_name.h"
#include "session/header_block.h"
#include "qwk/safe_name.h"
#include "ui/edit_field.h"
#include "ui/text_in.h"

namespace tw {

namespace {

constexpr int kSaveWindow = 3;
constexpr int kSaveFieldWidth = 24;
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kAnsiFile = "ansi.msg";
constexpr const char* kPrintFile = "print.$$$";

void Pause(Console& con, MsgBoxState& box, const PopupColours& colours, std::string_view text, int width,
           int ticks) {
  con.Locate(12, 1);
  MsgBox(con, box, text, width, colours);
  con.Delay(ticks);
  MsgBox(con, box, "", 0, colours);
}

bool WriteHostFile(const std::filesystem::path& host, const std::vector<std::string>& lines, bool append) {
  std::ofstream out(host, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) return false;
  for (const std::string& line : lines) out << line << kLineEnd;
  out.close();
  return !out.fail();
}

bool WriteFile(DosFiles& files, std::string_view name, const std::vector<std::string>& lines, bool append) {
  const std::optional<std::filesystem::path> host = files.HostPath(name);
  return host && WriteHostFile(*host, lines, append);
}

// Whether Save must ask before writing: something other than a directory is
// there (a directory cannot be written and is reported as not saved).
bool SaveTargetExists(const std::filesystem::path& host) {
  std::error_code error;
  return std::filesystem::exists(host, error) && !std::filesystem::is_directory(host, error);
}

std::optional<std::string_view> HomeVariable() {
  const char* home = std::getenv("HOME");
  return home ? std::optional<std::string_view>(home) : std::nullopt;
}

bool IsTearLine(std::string_view line) { return TrimText(line) == "---"; }

}  // namespace

void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return;
  std::size_t at = text.find(search);
  while (at != std::string::npos) {
    text.replace(at, search.size(), replacement);
    at = text.find(search, at + replacement.size());
  }
}

std::vector<std::string> MessageTextLines(ReaderState& reader) {
  const std::string escape = "\x1B[";
  std::vector<std::string> out;
  out.reserve(reader.messageLines.size() + 1);
  const bool ansi = reader.ansiMode;
  reader.ansiMode = false;
  // The lines are changed in place: rebuilt, the ones after an ANSI view's
  // tear line as they were. Each marker keeps its length and no space or
  // quote mark comes or goes, so the window's rows stay where they were.
  MessageText changed;
  bool ended = false;
  for (std::string line : reader.messageLines) {
    if (ansi && !ended && IsTearLine(line)) ended = true;
    if (!ended) {
      ReplaceAll(line, "`[", escape);
      ReplaceAll(line, "\xFA[", escape);
      out.push_back(line);
    }
    changed.Append(line);
  }
  reader.messageLines = std::move(changed);
  if (!ended) out.emplace_back();
  return out;
}

void PrintMessage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  if (!ctx.files.PrinterReady(1)) {
    con.Locate(12, 1);
    MsgBox(con, ctx.msgBox, "Printer not ready!!", 19, ctx.popupColours);
    con.PlayTune(tune::kProblem);
    con.Delay(36);
    MsgBox(con, ctx.msgBox, "", 0, ctx.popupColours);
    return;
  }
  con.Locate(12, 1);
  MsgBox(con, ctx.msgBox, "Printing message", 17, ctx.popupColours);
  std::vector<std::string> lines = HeaderBlockLines(ctx, reader);
  lines.insert(lines.end(), reader.messageLines.begin(), reader.messageLines.end());
  if (ctx.settings.FormFeedOn()) lines.emplace_back("\f");
  // The printer command gets the text as a file of its own, never on a
  // command line: nothing from the message can reach the command.
  const std::string printFile = ctx.packet.data.workDirectory + kPrintFile;
  if (WriteFile(ctx.files, printFile, lines, false)) {
    CommandLine command;
    command.command = PrinterCommand();
    command.paths.push_back(printFile);
    // The printer needs no terminal: the box stays in view while it runs.
    command.withoutTerminal = true;
    RunCommand(ctx.files, ctx.commands, command);
    ctx.files.DeleteFile(printFile);
  }
  MsgBox(con, ctx.msgBox, "", 0, ctx.popupColours);
}

void SaveMessage(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  const int box = ctx.settings.attr.box;
  const int boxText = ctx.settings.attr.boxText;
  auto close = [&] { ctx.windows.Window(con, kSaveWindow, WindowManager::kClose, 0, 0, 0, 0, 0); };
  for (;;) {
    // Centred on a larger screen, as every pop-up.
    const int r = PopupRowShift(con), c = PopupColumnShift(con);
    ctx.windows.Window(con, kSaveWindow, WindowManager::kOpen, 11 + r, 16 + c, 16 + r, 62 + c, box);
    con.PrintAt("[ Alt-C to clear \xFE Alt-R to restore field ]", 11 + r, 18 + c, (box & 0xF0) | 15);
    con.PrintAt("Filename :", 13 + r, 22 + c, boxText);
    const std::string kept = ctx.settings.saveName;
    int fieldExit = kFieldNext;
    con.Locate(13 + r, 34 + c);
    ScrollingTextIn(con, ctx.settings.saveName, kSaveFieldWidth, kSaveNameLength, false, fieldExit, boxText);
    if (fieldExit == kFieldCancel) {
      close();
      return;
    }
    const std::optional<std::string> name = SaveFileName(TrimText(ctx.settings.saveName), HomeVariable());
    if (!name) {
      con.PlayTune(tune::kProblem);
      close();
      ctx.settings.saveName = kept;
      continue;
    }
    // Resolved once: the question and the write concern the same file.
    const std::optional<std::filesystem::path> host = ctx.files.HostPathOfLongName(*name);
    bool append = false;
    if (host && SaveTargetExists(*host)) {
      con.PrintAt("Append or Overwrite  (A/o) ?", 14 + r, 25 + c, boxText);
      std::string answer = "A";
      int used = 0, exitCode = 0, row = 14 + r, col = 54 + c, cursorCol = 54 + c;
      EditField(con, answer, used, exitCode, false, true, boxText, boxText, row, col, cursorCol);
      if (exitCode == 27) {
        close();
        return;
      }
      if (answer == "A") {
        append = true;
      } else if (answer != "O") {
        close();
        continue;
      }
    }
    close();
    std::vector<std::string> lines = HeaderBlockLines(ctx, reader);
    reader.ansiMode = false;
    const std::vector<std::string> text = MessageTextLines(reader);
    lines.insert(lines.end(), text.begin(), text.end());
    // A save that did not reach the disk must not be reported as done.
    if (!host || !WriteHostFile(*host, lines, append)) {
      con.PlayTune(tune::kProblem);
      Pause(con, ctx.msgBox, ctx.popupColours, "Message NOT saved!", 19, 36);
      return;
    }
    Pause(con, ctx.msgBox, ctx.popupColours, "Message Saved", 14, 18);
    return;
  }
}

void AnsiView(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  // Never the board's REP message file, whatever the board calls itself.
  const std::string ansiFile =
      ctx.packet.data.workDirectory + OwnWorkFileName(kAnsiFile, BbsFileName(ctx.packet.data.control.bbsId, ".msg"));
  reader.ansiMode = true;
  WriteFile(ctx.files, ansiFile, MessageTextLines(reader), false);
  SavedArea screen;
  // The whole screen whatever its size; the file itself is drawn on an
  // 80 x 25 page at the top left, as ANSI art is made for one.
  const int rows = con.Rows(), cols = con.Cols();
  con.SaveRect(1, 1, rows, cols, screen);
  con.StatusClock(rows, cols - 11, ctx.settings.attr.status, 0);
  con.SetColor(7, 0);
  con.ClearScreen();
  con.MouseHide();
  // "type" is the program's own ANSI renderer.
  if (const std::optional<std::filesystem::path> host = ctx.files.HostPath(ansiFile)) ctx.commands.TypeFile(*host);
  con.MouseShow();
  con.WaitKey();
  ctx.files.DeleteFile(ansiFile);
  con.RestoreRect(1, 1, rows, cols, screen);
  con.StatusClock(con.Rows(), con.Cols() - 11, ctx.settings.attr.status, 1);
}

}  // namespace tw
