#include "app/left_replies.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/close_packet.h"
#include "app/work_directory.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "files/temp_files.h"
#include "qwk/reply_index.h"
#include "qwk/safe_name.h"
#include "qwk/work_files.h"
#include "reply/compose_reply.h"
#include "ui/msg_box.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarkTag = "TWRPL ";

std::optional<fs::path> HostOf(DosFiles& files, const std::string& dosName) {
  auto host = files.HostPath(dosName);
  files.SetDosError(0);
  return host;
}

// One line, and a key to go on: the user must see it before the packet
// list is drawn over it.
void TellUser(App& app, const std::string& text) {
  Console& con = app.con;
  con.Locate(12, 1, false);
  con.PlayTune(8);
  // One line when it fits the screen; a longer text wraps in a box of half
  // the screen's width.
  const int length = static_cast<int>(text.size());
  const int width = length + 6 <= 76 ? std::max(length + 6, 30) : 50;
  MsgBoxState box;
  MsgBox(con, box, text, width, app.state.popupColours);
  con.WaitKey();
  MsgBox(con, box, "", width, app.state.popupColours);
}

// The editor's file of a run that ended while a reply was being written
// (killed with the editor open, or before the text was stored): newer than
// the last stored reply, it holds text the user saved that is in no REP
// packet. It is copied into the reply directory as UNSENTn.TXT; returns that
// name, empty when there was nothing to keep or no copy could be made.
std::string KeepEditorText(DosFiles& files, const std::string& work, const std::string& messageName,
                           const std::string& replyDir) {
  auto text = HostOf(files, work + OwnWorkFileName(kReplyWorkFile, messageName));
  std::error_code ec;
  if (!text || !fs::is_regular_file(*text, ec) || fs::file_size(*text, ec) == 0) return {};
  auto message = HostOf(files, work + messageName);
  // Older than the last stored reply: it is that reply's text. The same
  // time (the clock's steps are coarse) keeps it: a copy too many is better
  // than a text lost.
  if (message && fs::exists(*message, ec) && fs::last_write_time(*text, ec) < fs::last_write_time(*message, ec))
    return {};
  std::ifstream in(*text, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  return KeepUnsentText(files, replyDir, bytes);
}

}  // namespace

std::string MarkBytes(const RepliesMark& mark) {
  return std::string(kMarkTag) + std::to_string(mark.bbsId.size()) + "\n" + mark.bbsId + "\n" + mark.repState;
}

std::optional<RepliesMark> ReadMark(const std::string& markBytes) {
  if (markBytes.compare(0, kMarkTag.size(), kMarkTag) != 0) return std::nullopt;
  const std::size_t newline = markBytes.find('\n');
  if (newline == std::string::npos) return std::nullopt;
  const std::string digits = markBytes.substr(kMarkTag.size(), newline - kMarkTag.size());
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::size_t size = std::stoul(digits);
  if (markBytes.size() - newline - 1 < size + 1 || markBytes[newline + 1 + size] != '\n') return std::nullopt;
  return RepliesMark{markBytes.substr(newline + 1, size), markBytes.substr(newline + 2 + size)};
}

std::string RepStateOf(DosFiles& files, const std::string& repPath) {
  auto host = HostOf(files, repPath);
  std::error_code ec;
  if (!host || !fs::is_regular_file(*host, ec)) return {};
  const std::uintmax_t size = fs::file_size(*host, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(*host, ec);
  if (ec) return {};
  return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

std::string KeepForeignRepAside(App& app, const std::string& repPath, const std::string& openedState) {
  const std::string now = RepStateOf(app.files, repPath);
  if (now.empty() || now == openedState || RepHoldsWorkReplies(app, repPath)) return {};
  auto from = HostOf(app.files, repPath);
  if (!from) RaiseError(kPathNotFound, repPath);
  const std::string directory = repPath.substr(0, repPath.find_last_of("\\/:") + 1);
  const std::string base = BbsFileName(app.packet->data.control.bbsId, "");
  for (int n = 1; n < 100; ++n) {
    const std::string name = directory + base + (n < 10 ? ".R0" : ".R") + std::to_string(n);
    auto to = HostOf(app.files, name);
    std::error_code ec;
    if (!to || app.files.FileExists(name) || fs::exists(*to, ec)) {
      app.files.SetDosError(0);
      continue;
    }
    FaultableRename(*from, *to, ec);
    if (ec) RaiseError(DosErrorFromErrno(ec.value()), from->string());
    SyncDirectoryToDisk(to->parent_path());
    return name;
  }
  RaiseError(kFileAlreadyExists, repPath);
}

void MarkOpenReplies(App& app) {
  PacketSession& packet = *app.packet;
  auto mark = HostOf(app.files, RepliesMarkOf(packet.data.workDirectory));
  if (!mark) RaiseError(kPathNotFound, RepliesMarkOf(packet.data.workDirectory));
  // Written whole beside it, then renamed: a mark cut short can not be left.
  const fs::path temp = mark->parent_path() / TempFileName();
  std::error_code ec;
  if (!WriteWholeFile(temp, MarkBytes({packet.data.control.bbsId, packet.opening.repState}), ec)) {
    FaultableRemove(temp, ec);
    RaiseError(kDiskFull, mark->filename().string());
  }
  try {
    SyncFileToDisk(temp);
  } catch (...) {
    FaultableRemove(temp, ec);
    throw;
  }
  FaultableRename(temp, *mark, ec);
  if (ec) {
    std::error_code ignored;
    FaultableRemove(temp, ignored);
    RaiseError(DosErrorFromErrno(ec.value()), mark->filename().string());
  }
  SyncDirectoryToDisk(mark->parent_path());
}

bool ClearOpenReplies(App& app, bool syncNow) {
  auto mark = HostOf(app.files, RepliesMarkOf(app.packet->data.workDirectory));
  if (!mark) return false;
  std::error_code ec;
  FaultableRemove(*mark, ec);
  if (ec) return false;
  if (!syncNow) return true;
  try {
    SyncDirectoryToDisk(mark->parent_path());
  } catch (const ProgramError&) {
    // The mark may come back after a power cut; the replies it names are in
    // the REP packet, so the next start only finds that nothing is to do.
  }
  return true;
}

bool RecoverLeftReplies(App& app) {
  if (app.packet) return false;  // never under an open packet
  DosFiles& files = app.files;
  const Settings& settings = app.state.settings;
  const std::string work = WorkDirectoryOf(settings.workDrive);
  auto markPath = HostOf(files, RepliesMarkOf(work));
  std::error_code ec;
  if (!markPath || !fs::exists(*markPath, ec)) return true;
  std::ifstream in(*markPath, std::ios::binary);
  const std::optional<RepliesMark> mark = ReadMark(std::string(std::istreambuf_iterator<char>(in), {}));
  const std::optional<std::string> bbsId = mark ? std::optional<std::string>(mark->bbsId) : std::nullopt;
  if (!bbsId || BbsFileName(*bbsId, ".msg").empty()) {
    TellUser(app, "The work directory " + work + " may hold replies of an earlier run, but " + markPath->string() +
                      " can not be read. Nothing is opened until it is removed.");
    return false;
  }

  // The replies as a packet session of their own, just enough to be packed
  // as the closing packs them.
  app.packet.emplace();
  PacketSession& packet = *app.packet;
  packet.data.workDirectory = work;
  packet.data.control.bbsId = *bbsId;
  packet.replies.store.workDirectory = work;
  packet.replies.store.bbsId = *bbsId;
  const std::string messageName = BbsFileName(*bbsId, ".msg");
  const std::string repPath = settings.replyDir + BbsFileName(*bbsId, ".rep");
  RepPackResult packed;
  std::string keptAside;
  bool nothingToDo = false;
  int replyCount = 0;
  try {
    if (files.FileExists(work + messageName)) RebuildReplyIndex(files, packet.replies.store);
    files.SetDosError(0);
    replyCount = packet.replies.store.replyCount;
    // A message file the index walk can not read through is packed all the
    // same: what it holds past a damaged header may be the user's.
    if (!files.FileExists(work + messageName)) {
      nothingToDo = true;
    } else {
      packet.replies.attachments.assign(kAttachEntries, {});
      if (files.FileExists(work + "attxref.dat"))
        packet.replies.attachments = LoadAttachXref(LoadLines(files, work + "attxref.dat"));
      files.SetDosError(0);
      nothingToDo = RepHoldsWorkReplies(app, repPath);
      if (!nothingToDo) {
        keptAside = KeepForeignRepAside(app, repPath, mark->repState);
        packed = PackReplies(app, false);
      }
    }
  } catch (const std::exception& error) {
    nothingToDo = false;
    packed.Fail(error.what());
  }
  files.SetDosError(0);
  if (!nothingToDo && !packed.Ok()) {
    app.packet.reset();
    TellUser(app, "The replies an earlier run left in " + work + " could not be packed into " + repPath + " (" +
                      packed.reason + "). They stay there, and no packet is opened until they can be packed.");
    return false;
  }
  const std::string editorText = KeepEditorText(files, work, messageName, settings.replyDir);
  const bool cleared = ClearOpenReplies(app);
  if (!cleared)
    TellUser(app, "The replies an earlier run left in " + work + " are in " + repPath + ", but " +
                      RepliesMarkOf(work) + " can not be removed. No packet is opened until it can.");
  if (cleared) {
    try {
      RemoveWorkDirectory(files, work);
    } catch (const ProgramError&) {
      // What stays is packed; the next opening empties it.
    }
    files.SetDosError(0);
  }
  const bool unreadablePart = packet.replies.store.unreadablePart;
  app.packet.reset();
  if (!editorText.empty())
    TellUser(app, "The text of a reply an earlier run was writing is kept in " + editorText + ".");
  if (!nothingToDo)
    TellUser(app, (unreadablePart ? std::string("The replies")
                   : std::to_string(replyCount) + (replyCount == 1 ? " reply" : " replies")) +
                      " an earlier run left unpacked went into " + repPath + "." +
                      (keptAside.empty() ? std::string()
                                         : " Another program's REP packet found there is kept as " + keptAside + "."));
  return cleared;
}

}  // namespace tw
