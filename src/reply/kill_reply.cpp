#include "reply/kill_reply.h"

#include <cstddef>
#include <string>

#include "files/dos_error.h"
#include "qwk/rep_writer.h"
#include "qwk/safe_name.h"
#include "reply/attach_xref.h"
#include "ui/msg_box.h"
#include "ui/status_line.h"

namespace tw {

namespace {

constexpr int kBoxWidth = 23;
constexpr int kFailureWidth = 40;

// The entry of the killed reply leaves the table; those behind it move up
// one place and the table keeps its size.
void RemoveEntry(ReplyAttachments& table, int replyNumber) {
  const auto index = static_cast<std::size_t>(replyNumber);
  if (replyNumber < 1 || index >= table.size()) return;
  table.erase(table.begin() + static_cast<std::ptrdiff_t>(index));
  table.emplace_back();
}

void DeleteIfThere(DosFiles& files, const std::string& name) {
  if (!name.empty() && files.FileExists(name)) files.DeleteFile(name);
  files.SetDosError(0);
}

}  // namespace

int KillReply(PacketContext& ctx, ReaderState& reader) {
  Console& con = ctx.con;
  con.Locate(12, 1, false);
  MsgBox(con, ctx.msgBox, "Kill this message?", kBoxWidth, ctx.popupColours);
  std::string answer = "N";
  int key = 0;
  con.AskYesNo(answer, "", key, kAnswerPromptAttr, ctx.popupColours.text, 13 + PopupRowShift(con),
               50 + PopupColumnShift(con));
  if (answer != "Y" || key == kEscape) {
    con.Locate(std::nullopt, std::nullopt, false);
    MsgBox(con, ctx.msgBox, "", kBoxWidth, ctx.popupColours);
    return -1;
  }

  StoredReplies& replies = ctx.packet.replies;
  const StoredReplies before = replies;
  RemoveEntry(replies.attachments, reader.messagePosition);

  reader.conferenceIndex.reset();
  reader.messageFile.reset();
  int left = 0;
  try {
    left = RemoveReply(ctx.files, replies.store, reader.readerCurrentBlock, reader.readerCurrentBlockCount);
    ctx.packet.list.needsRebuild = true;
  } catch (const ProgramError& error) {
    // The new message file is written beside the old one and renamed over
    // it, so after a failure every reply is still there: say so and keep
    // the attachment tables as they were.
    replies = before;
    MsgBox(con, ctx.msgBox, "", kBoxWidth, ctx.popupColours);
    con.Locate(12, 1, false);
    const std::string text = "The reply was not killed: " + NumberedErrorText(error.number);
    MsgBox(con, ctx.msgBox, text, kFailureWidth, ctx.popupColours);
    con.PlayTune(tune::kProblem);
    con.WaitKey();
    MsgBox(con, ctx.msgBox, "", kFailureWidth, ctx.popupColours);
    return -1;
  }
  // The attached files of the replies behind the killed one moved up one
  // place: the list on the disk follows.
  if (left > 0) KeepAttachXrefCurrent(ctx.files, ctx.packet.data.workDirectory, replies);
  if (left == 0) {
    // Nothing is left to send: a REP packet built earlier would send the
    // killed replies all the same.
    const std::string repName = BbsFileName(ctx.packet.data.control.bbsId, ".rep");
    if (!repName.empty()) DeleteIfThere(ctx.files, ctx.settings.replyDir + repName);
    DeleteIfThere(ctx.files, ctx.packet.data.workDirectory + "attxref.dat");
  }
  con.Locate(std::nullopt, std::nullopt, false);
  MsgBox(con, ctx.msgBox, "", kBoxWidth, ctx.popupColours);
  return left;
}

}  // namespace tw
