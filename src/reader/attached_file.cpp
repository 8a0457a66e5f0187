// The files attached to the message on screen, offered one by one for a copy
// into the reply directory under the name the packet gives them.
#include <string>
#include <unordered_set>

#include "text/strings.h"
#include "qwk/message_header.h"
#include "qwk/safe_name.h"
#include "reader/attached_file.h"
#include "ui/edit_field.h"
#include "ui/msg_box.h"

namespace tw {

namespace {

constexpr int kYesKey = 'Y';
constexpr int kEscKey = 27;
constexpr int kCopyBufferSize = 4096;

enum class Answer { Yes, No, Stop };

// Shows a question in a message box and reads a one-character answer; yes is
// the key Y or a left click in column 40 or to its left, Esc stops the
// questions about this message's files.
Answer AskInBox(PacketContext& ctx, const std::string& question, int width, int answerRow, int answerCol) {
  Console& con = ctx.con;
  con.Locate(18, 1);
  MsgBox(con, ctx.msgBox, question, width, ctx.popupColours);
  con.MouseShow();
  con.Delay(3);
  std::string answer = "N";
  int used = 0;
  int exitCode = 0;
  const int colShift = PopupColumnShift(con);
  int row = answerRow + PopupRowShift(con);
  int col = answerCol + colShift;
  int cursorCol = col;
  const int attr = ctx.popupColours.text;
  EditField(con, answer, used, exitCode, false, true, attr, attr, row, col, cursorCol);
  con.MouseHide();
  if (exitCode == kYesKey || (exitCode == kClickLeft && col <= 40 + colShift)) return Answer::Yes;
  return exitCode == kEscKey ? Answer::Stop : Answer::No;
}

}  // namespace

void OfferAttachedFile(PacketContext& ctx, ReaderState& reader) {
  const PacketSession& packet = ctx.packet;
  const int conference = reader.header.conferenceNumber;
  const int number = ReadNumberField(reader.header.messageNumber);
  // A list may name one file many times: each file is offered once, the
  // names compared as DOS compares them, without regard to case.
  std::unordered_set<std::string> offered;
  for (const AttachedFileRecord& entry : packet.data.attachedFiles) {
    if (entry.first != conference || entry.second != number) continue;
    // The names are packet text: whatever they hold, the copy stays inside
    // the work and the reply directory.
    const std::string storedName = SafeBareName(TrimText(entry.storedName));
    const std::string extractName = SafeBareName(TrimText(entry.extractName));
    if (storedName.empty() || extractName.empty()) continue;
    const bool newStored = offered.insert("S" + AsciiUpperCopy(storedName)).second;
    const bool newExtract = offered.insert("E" + AsciiUpperCopy(extractName)).second;
    if (!newStored || !newExtract) continue;

    // The copy goes into the reply directory: under the name of this
    // board's REP packet it would become the replies to be sent (a forged
    // reply packed as the user's), under the packet's name replace it.
    const std::string upperExtract = AsciiUpperCopy(extractName);
    if (upperExtract == AsciiUpperCopy(BbsFileName(packet.data.control.bbsId, ".rep")) ||
        upperExtract == AsciiUpperCopy(SafeBareName(packet.data.packetFileName))) {
      constexpr int kWidth = 50;
      ctx.con.Locate(12, 1, false);
      ctx.con.PlayTune(8);
      MsgBox(ctx.con, ctx.msgBox,
             "File " + extractName + " is attached to this message, but has the name of this board's packet; it is not extracted.",
             kWidth, ctx.popupColours);
      ctx.con.WaitKey();
      MsgBox(ctx.con, ctx.msgBox, "", kWidth, ctx.popupColours);
      continue;
    }

    const PopupColours kept = ctx.popupColours;
    ctx.popupColours.frame = ctx.settings.attr.box;
    ctx.popupColours.text = ctx.settings.attr.boxText;
    const std::string destination = ctx.settings.replyDir + extractName;
    Answer answer = AskInBox(ctx, "File " + extractName + " is attached to this message, extract?", 57, 19, 68);
    if (answer == Answer::Yes && ctx.files.FileExists(destination)) {
      MsgBox(ctx.con, ctx.msgBox, "", 0, ctx.popupColours);
      answer = AskInBox(ctx, "File exists, Overwrite ?", 26, 19, 52);
    }
    if (answer == Answer::Yes) {
      const std::string buffer(kCopyBufferSize, '\0');
      int stage = 0;
      ctx.files.CopyFile(packet.data.workDirectory + storedName, destination, buffer, stage);
    }
    MsgBox(ctx.con, ctx.msgBox, "", 0, ctx.popupColours);
    ctx.popupColours = kept;
    if (answer == Answer::Stop) return;
  }
}

}  // namespace tw
