#include "reply/compose_reply.h"


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "files/dos_error.h"
#include "session/header_block.h"
#include "session/packet_headers.h"
#include "qwk/message_kludges.h"
#include "qwk/rep_writer.h"
#include "qwk/safe_name.h"
#include "qwk/work_files.h"
#include "reply/attach_xref.h"
#include "reply/header_form.h"
#include "reply/header_macros.h"
#include "reply/reply_editor.h"
#include "reply/reply_text.h"
#include "ui/msg_box.h"
#include "ui/text_in.h"
#include "ui/text_viewer.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

constexpr int kBoxWindow = 1;

const char* HostEnvironment(const char* name) { return std::getenv(name); }
constexpr int kNoticeWidth = 44;

// A notice the user must see: a box, a tone, and a key to go on.
void Notice(PacketContext& ctx, const std::string& text) {
  ctx.con.Locate(12, 1, false);
  MsgBox(ctx.con, ctx.msgBox, text, kNoticeWidth, ctx.popupColours);
  ctx.con.PlayTune(tune::kProblem);
  ctx.con.WaitKey();
  MsgBox(ctx.con, ctx.msgBox, "", kNoticeWidth, ctx.popupColours);
}

std::string ErrorText(const ProgramError& error) {
  return NumberedErrorText(error.number);
}

bool WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  return out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
}

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines "reply.msg" starts with, for a quoted or an edited reply. A
// UTF-8 message is quoted in UTF-8 for an editor that gets UTF-8 (inUtf8
// set): the characters code page 437 lacks reach the editor as they are.
std::vector<std::string> PreparedLines(PacketContext& ctx, const ComposeState& state, const ReaderState& reader,
                                       bool editorUtf8, bool& inUtf8) {
  inUtf8 = false;
  if (state.mode == ComposeMode::EditReply) return EditedReplyLines(reader.messageLines);
  QuotedReplySource source;
  source.quoteName = state.quoteName;
  source.routeFlag = state.routeFlag;
  source.sysopLine = ctx.packet.data.control.controlLines[3];
  if (ctx.settings.HeaderInReply()) source.headerBlock = HeaderBlockLines(ctx, reader);
  if (editorUtf8 && !reader.utf8Lines.empty()) {
    if (std::optional<std::vector<std::string>> lines = QuotedReplyLinesUtf8(reader, ctx.settings, source)) {
      inUtf8 = true;
      return std::move(*lines);
    }
  }
  return QuotedReplyLines(reader, ctx.settings, source);
}

enum class Unchanged { Return, Continue, Abort };

// The question asked when the editor left the file as it was.
Unchanged AskUnchanged(PacketContext& ctx) {
  Console& con = ctx.con;
  const int box = ctx.settings.attr.replyBox;
  ctx.windows.Window(con, kBoxWindow, WindowManager::kOpen, 11, 16, 15, 64, box);
  con.PrintAt("The reply appears to be unchanged, do you", 12, 20, box);
  con.PrintAt("want to Return to the editor, Continue on", 13, 20, box);
  con.PrintAt("or Abort the reply ?  (R/C/A)            ", 14, 20, box);
  std::optional<Unchanged> answer;
  while (!answer) {
    std::string text = "R";
    int exit = kFieldNext;
    con.Locate(14, 53, true);
    TextIn(con, text, 1, false, true, exit, ctx.settings.attr.replyBoxTxt);
    if (exit == kFieldCancel || text == "A") answer = Unchanged::Abort;
    else if (text == "R") answer = Unchanged::Return;
    else if (text == "C") answer = Unchanged::Continue;
  }
  ctx.windows.Window(con, kBoxWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
  return *answer;
}

// Runs the editor until the file changed or the user goes on with it as it
// is. False when the reply is dropped: the editor left no file, could not
// be started, or the user aborted.
bool EditReplyFile(PacketContext& ctx, const std::string& dosName, const fs::path& hostName, bool writtenInUtf8) {
  const std::string command = EditorCommand(ctx.settings.editor, HostEnvironment);
  const bool utf8 = EditorUsesUtf8(HostEnvironment);
  for (;;) {
    // Measured as the file comes back (code page 437), so an untouched file
    // counts as unchanged.
    std::int64_t before = HostFileSize(hostName);
    if (writtenInUtf8) {
      if (const std::optional<std::string> bytes = ReadBytes(hostName))
        before = static_cast<std::int64_t>(Utf8ToCp437(*bytes).size());
    }
    ctx.con.MouseHide();
    const bool started = RunEditor(ctx.files, ctx.commands, command, dosName, utf8, writtenInUtf8);
    // Back from the editor the file is in code page 437 again.
    writtenInUtf8 = false;
    ctx.con.MouseShow();
    if (!started) {
      Notice(ctx, "The editor could not be started: " + command);
      return false;
    }
    std::error_code error;
    if (!fs::exists(hostName, error)) return false;
    if (HostFileSize(hostName) != before) return true;
    switch (AskUnchanged(ctx)) {
      case Unchanged::Abort: return false;
      case Unchanged::Continue: return true;
      case Unchanged::Return: break;
    }
  }
}

// A reply that could not be stored: its text must outlive the work
// directory, which goes when the packet is closed. It is copied into the
// reply directory under a name nothing has there yet; when that fails too
// (the same full disk), "reply.msg" is moved (a rename needs no room) beside
// the work directory. Returns the DOS name of the kept text, empty when
// neither worked.
std::string KeepUnstoredText(PacketContext& ctx, const fs::path& hostName, const std::string& bytes) {
  std::string kept = KeepUnsentText(ctx.files, ctx.settings.replyDir, bytes);
  if (kept.empty()) kept = KeepUnsentText(ctx.files, ctx.settings.workDrive + "\\", {}, &hostName);
  return kept;
}

std::string KeptTextNotice(const std::string& kept) {
  return kept.empty() ? std::string(" Its text could not be kept elsewhere: it is in reply.msg only while the packet is open.")
                      : " Its text is kept in " + kept + ".";
}

// The reply's attachment goes into the packet's tables under its number.
void KeepAttachment(StoredReplies& replies, int replyNumber, const ReplyAttachment& attachment) {
  const auto index = static_cast<std::size_t>(replyNumber);
  if (replies.attachments.size() <= index) replies.attachments.resize(index + 1);
  replies.attachments[index] = attachment.Empty() ? ReplyAttachment{} : attachment;
}

}  // namespace

bool ComposeReply(PacketContext& ctx, ComposeState& state, ReaderState* reader, const TaglineDraw& draw) {
  PacketSession& packet = ctx.packet;
  StoredReplies& replies = packet.replies;
  const bool editing = state.mode == ComposeMode::EditReply && reader;
  if (!reader && state.mode != ComposeMode::NewMessage) state.mode = ComposeMode::NewMessage;
  state.replyNumber = editing ? reader->messagePosition : replies.store.replyCount + 1;
  if (editing) {
    const auto index = static_cast<std::size_t>(state.replyNumber);
    if (index < replies.attachments.size()) state.attachment = replies.attachments[index];
  }
  if (!HeaderForm(ctx, state, draw)) return false;

  std::string workFile;
  fs::path hostName;
  try {
    workFile = OwnWorkFileName(kReplyWorkFile, RepMessageFileName(replies.store));
    hostName = WorkFilePath(ctx.files, packet.data.workDirectory, workFile);
  } catch (const ProgramError& error) {
    Notice(ctx, "The reply could not be prepared: " + ErrorText(error));
    return false;
  }
  bool writtenInUtf8 = false;
  if (state.mode == ComposeMode::NewMessage) {
    std::error_code ignored;
    fs::remove(hostName, ignored);
  } else if (!WriteLines(hostName,
                         PreparedLines(ctx, state, *reader, EditorUsesUtf8(HostEnvironment), writtenInUtf8))) {
    Notice(ctx, "The reply could not be prepared: reply.msg could not be written");
    return false;
  }
  // The editor runs with the message's lines given back; the reader reads
  // the message again when it shows it.
  if (reader) {
    reader->messageLines.clear();
    reader->screenRows = {};
  }

  const std::string dosName = packet.data.workDirectory + workFile;
  if (!EditReplyFile(ctx, dosName, hostName, writtenInUtf8)) return false;
  const std::optional<std::string> bytes = ReadBytes(hostName);
  if (!bytes) {
    Notice(ctx, "The reply could not be read back from reply.msg");
    return false;
  }

  const MacroValues values = MacroValuesOf(state.header, packet.data.control, state.conferenceName, ctx.con.Now());
  ReplyJob job;
  job.header = state.header;
  job.replyText = ReplyTextFromLines(SplitReplyLines(*bytes), state.taglineText,
                                     [&](std::string_view line) { return ExpandMacros(line, values); });
  // A board of today reads a To or Subject longer than the header's field
  // from the QWKE lines at the top of the text; a plain QWK board gets the
  // text as it always did.
  if (packet.data.qwke || !PacketHeadersDat(ctx).empty())
    job.replyText.insert(0, QwkeReplyLines(state.header.from, state.header.subject));
  // The 128-byte header holds the addressee in upper case, as boards have
  // always had it; the name as typed travels in the QWKE line above, where
  // the board reads one.
  job.header.from = AsciiUpperCopy(job.header.from);
  job.editReply = editing;
  if (editing) {
    job.readerCurrentBlock = reader->readerCurrentBlock;
    job.readerCurrentBlockCount = reader->readerCurrentBlockCount;
  }
  // The reader's files on the REP message file and reply.ndx are closed
  // while they change; the caller opens them again.
  if (reader && packet.conference.IsReplies()) {
    reader->conferenceIndex.reset();
    reader->messageFile.reset();
  }
  try {
    if (!WriteReply(ctx.files, replies.store, job, ctx.con.Now())) {
      Notice(ctx, "The reply is too long to be stored." + KeptTextNotice(KeepUnstoredText(ctx, hostName, *bytes)));
      return false;
    }
  } catch (const ProgramError& error) {
    Notice(ctx, "The reply was not stored: " + ErrorText(error) + "." +
                    KeptTextNotice(KeepUnstoredText(ctx, hostName, *bytes)));
    return false;
  }
  KeepAttachment(replies, state.replyNumber, state.attachment);
  KeepAttachXrefCurrent(ctx.files, packet.data.workDirectory, replies);
  packet.list.needsRebuild = true;
  return true;
}

std::string ReplySubject(std::string_view subject) {
  const std::string kept = TrimText(subject);
  if (kept.size() >= 3 && EqualsNoCase(std::string_view(kept).substr(0, 3), "Re:")) return std::string(subject);
  constexpr std::size_t kHeaderRoom = 25, kLongRoom = 71;
  const std::size_t room = kept.size() <= kHeaderRoom ? kHeaderRoom : kLongRoom;
  if (kept.size() + 4 > room) return std::string(subject);
  return "Re: " + kept;
}

}  // namespace tw
