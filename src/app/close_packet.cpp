#include "app/close_packet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/archiver.h"
#include "app/kept_bookmark.h"
#include "app/left_replies.h"
#include "app/rep_headers_file.h"
#include "app/work_directory.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "files/temp_files.h"
#include "session/read_marks.h"
#include "qwk/archive_engine.h"
#include "qwk/reply_index.h"
#include "qwk/safe_name.h"
#include "qwk/work_files.h"
#include "text/strings.h"
#include "ui/msg_box.h"

namespace tw {

namespace {

namespace fs = std::filesystem;


std::optional<fs::path> HostOf(DosFiles& files, std::string_view dosName) {
  auto host = files.HostPath(dosName);
  files.SetDosError(0);
  return host;
}

// The text of "attxref.dat" for the replies 1 to replyCount, empty when no
// reply has an attachment, and the stored names of the attached copies
// present in the work directory.
std::string XrefTextAndCopies(App& app, std::vector<std::string>& storedFiles) {
  PacketSession& packet = *app.packet;
  const StoredReplies& replies = packet.replies;
  const std::string text = AttachXrefText(replies.store.replyCount, replies.attachments);
  if (text.empty()) return {};
  for (int k = 1; k <= replies.store.replyCount; ++k) {
    const auto index = static_cast<std::size_t>(k);
    if (index >= replies.attachments.size() || replies.attachments[index].Empty())
      continue;
    const std::string stored = SafeBareName(replies.attachments[index].storedName);
    if (!stored.empty() && app.files.FileExists(packet.data.workDirectory + stored)) storedFiles.push_back(stored);
  }
  app.files.SetDosError(0);
  return text;
}

// Writes "attxref.dat" (see XrefTextAndCopies) when a reply has an attachment;
// false when the file could not be written.
bool WriteAttachXref(App& app, std::vector<std::string>& storedFiles, bool& written) {
  PacketSession& packet = *app.packet;
  written = false;
  const std::string text = XrefTextAndCopies(app, storedFiles);
  if (text.empty()) return true;
  auto host = HostOf(app.files, packet.data.workDirectory + "attxref.dat");
  if (!host) return false;
  // Beside it first: the file in place is what a later run packs the
  // replies with, and must not be left cut short.
  const fs::path temp = host->parent_path() / "attxref.$$$";
  std::error_code ec;
  if (!WriteWholeFile(temp, text, ec)) {
    FaultableRemove(temp, ec);
    return false;
  }
  FaultableRename(temp, *host, ec);
  if (ec) {
    std::error_code ignored;
    FaultableRemove(temp, ignored);
    return false;
  }
  written = true;
  return true;
}

enum class CopyOutcome { kCopied, kExists, kFailed };

// Copies a file to a target that must not exist yet (created exclusively, so
// nothing of the user's is overwritten). A copy cut short, by a full disk
// above all, is removed: an empty or half file must not pass for the replies.
CopyOutcome CopyExclusively(const fs::path& source, const fs::path& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return CopyOutcome::kFailed;
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? CopyOutcome::kExists : CopyOutcome::kFailed;
  bool complete = FileFault(FileOperation::kWrite) == 0;
  for (std::size_t done = 0; complete && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      complete = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) complete = false;
  if (complete) return CopyOutcome::kCopied;
  FaultableUnlink(target.c_str());
  return CopyOutcome::kFailed;
}

// Copies the REP message file into the reply directory under a name nothing
// has there yet; returns that DOS name, or empty when no copy could be made.
std::string KeepReplyCopy(App& app, const std::string& messageName) {
  PacketSession& packet = *app.packet;
  const std::string& replyDir = app.state.settings.replyDir;
  auto source = HostOf(app.files, packet.data.workDirectory + messageName);
  if (!source) return {};
  for (int n = 0; n < 100; ++n) {
    std::string extension = n == 0 ? ".MSG" : (n < 10 ? ".M0" : ".M") + std::to_string(n);
    std::string name = replyDir + BbsFileName(packet.data.control.bbsId, extension);
    if (app.files.FileExists(name)) {
      // A copy an earlier failure kept of these very replies is enough.
      auto there = HostOf(app.files, name);
      std::ifstream kept(there ? *there : fs::path(), std::ios::binary), now(*source, std::ios::binary);
      if (kept && now && std::string(std::istreambuf_iterator<char>(kept), {}) ==
                             std::string(std::istreambuf_iterator<char>(now), {}))
        return name;
      continue;
    }
    auto target = HostOf(app.files, name);
    if (!target) return {};
    switch (CopyExclusively(*source, *target)) {
      case CopyOutcome::kCopied:
        return name;
      case CopyOutcome::kExists:
        continue;
      case CopyOutcome::kFailed:
        return {};
    }
  }
  return {};
}

// Tells the user something that went wrong in the closing, and waits for a
// key.
void CloseProblemBox(App& app, const std::string& text) {
  Console& con = app.con;
  con.Locate(12, 1, false);
  con.PlayTune(tune::kRefused);
  constexpr int kWidth = 50;
  MsgBox(con, app.msgBox, text, kWidth, app.state.popupColours);
  con.WaitKey();
  MsgBox(con, app.msgBox, "", kWidth, app.state.popupColours);
}

std::string StampNumber(int n) { return " " + std::to_string(n); }

// Whether the REP packet in place holds exactly what a new one would: the
// REP message file, the attached copies and "attxref.dat" byte for byte, and
// no "attxref.dat" when no reply has an attachment. Then a failed rebuild
// loses nothing.
bool RepAlreadyHolds(App& app, const std::string& repPath, const std::string& messageName) {
  PacketSession& packet = *app.packet;
  auto rep = HostOf(app.files, repPath);
  if (!rep || !fs::is_regular_file(*rep)) return false;
  auto same = [&](const std::string& name) {
    auto work = HostOf(app.files, packet.data.workDirectory + name);
    if (!work) return false;
    std::ifstream in(*work, std::ios::binary);
    if (!in) return false;
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ArchiveEntryData held = ReadArchiveEntry(*rep, name);
    return held.Ok() && held.data == bytes;
  };
  if (!same(messageName)) return false;
  std::vector<std::string> attached;
  const std::string xref = XrefTextAndCopies(app, attached);
  for (const std::string& name : attached)
    if (!same(name)) return false;
  ArchiveEntryData heldXref = ReadArchiveEntry(*rep, "attxref.dat");
  return xref.empty() ? !heldXref.Ok() : heldXref.Ok() && heldXref.data == xref;
}

}  // namespace

bool RepHoldsWorkReplies(App& app, const std::string& repPath) {
  return RepAlreadyHolds(app, repPath, RepMessageFileName(app.packet->replies.store));
}

BookmarkSaveResult SaveBookmarkIntoPacket(App& app, std::optional<BookmarkRecord> record) {
  PacketSession& packet = *app.packet;
  const std::string packetName = app.state.settings.qwkDir + packet.data.packetFileName;
  // Kept aside from memory: the work drive may be what is full.
  auto keepAside = [&](std::string error) {
    BookmarkSaveResult result;
    result.Fail(std::move(error));
    auto packetPath = HostOf(app.files, packetName);
    if (packetPath && !packet.opening.homeHostPath.empty())
      result.kept = KeepBookmark(packet.opening.homeHostPath, PacketKeyOf(*packetPath),
                                 BookmarkText(packet.read.readFlags, record));
    return result;
  };
  try {
    WriteBookmark(app.files, packet.data.workDirectory, packet.read.readFlags, record);
  } catch (const ProgramError& error) {
    // The packet keeps its old bookmark; the new one waits in the side file
    // (one the opening took stays too, and is replaced by it).
    return keepAside(std::to_string(error.number) + " " + std::string(DosErrorText(error.number)));
  }
  // The side file the opening took goes before the packet takes the
  // bookmark: afterwards the packet's key has changed, and a side file that
  // could not be removed then would lie in the home directory for good. When
  // it can not go, the new read state replaces it and the packet stays as it
  // was; the next opening takes the side file again.
  std::error_code ec;
  if (!packet.opening.keptBookmark.empty()) {
    if (!FaultableRemove(packet.opening.keptBookmark, ec) && ec) {
      BookmarkSaveResult aside = keepAside("the read state kept aside could not be removed: " + ec.message());
      if (aside.kept) return aside;
    }
    packet.opening.keptBookmark.clear();
  }
  ArchiverResult added = AddToArchive(app.files, app.commands, app.state.settings.archive, packetName,
                                      packet.data.workDirectory + "tw.bmk");
  app.files.SetDosError(0);
  if (added.Ok()) return {};
  return keepAside(added.reason);
}

RepPackResult PackReplies(App& app, bool carryStamp) {
  PacketSession& packet = *app.packet;
  DosFiles& files = app.files;
  const Settings& settings = app.state.settings;
  const std::string messageName = RepMessageFileName(packet.replies.store);
  RepPackResult result;
  result.repPath = settings.replyDir + BbsFileName(packet.data.control.bbsId, ".rep");
  // Hidden, so that a run cut short leaves nothing the packet list shows; the
  // extension keeps external archivers from adding one of their own.
  const std::string tempPath = settings.replyDir + TempFileName() + ".rep";

  auto fail = [&](std::string error) {
    files.DeleteFile(tempPath);
    files.SetDosError(0);
    if (RepAlreadyHolds(app, result.repPath, messageName)) {
      result.unchanged = true;
      return result;
    }
    result.Fail(std::move(error));
    result.keptCopy = KeepReplyCopy(app, messageName);
    return result;
  };

  const bool repReadOnly = IsReadOnlyFile(files, result.repPath);
  files.SetDosError(0);
  if (repReadOnly) return fail(result.repPath + " is read-only");
  auto add = [&](const std::string& name) {
    return AddToArchive(files, app.commands, settings.archive, tempPath, packet.data.workDirectory + name);
  };
  if (ArchiverResult r = add(messageName); !r) return fail(r.reason);
  // The whole To and Subject of the replies for a board that sent HEADERS.DAT.
  std::string headersName;
  try {
    headersName = WriteRepHeadersDat(app);
  } catch (const ProgramError& error) {
    return fail(std::string("HEADERS.DAT could not be written: ") + error.what());
  }
  if (!headersName.empty())
    if (ArchiverResult r = AddToArchive(files, app.commands, settings.archive, tempPath, headersName); !r)
      return fail(r.reason);
  std::vector<std::string> attached;
  bool xrefWritten = false;
  if (!WriteAttachXref(app, attached, xrefWritten)) return fail("attxref.dat could not be written");
  for (const std::string& name : attached)
    if (ArchiverResult r = add(name); !r) return fail(r.reason);
  if (xrefWritten)
    if (ArchiverResult r = add("attxref.dat"); !r) return fail(r.reason);

  // The new packet is complete: it replaces the old one in one rename.
  FileInfoRecord stamp;
  bool stamped = false;
  if (carryStamp && files.FileExists(result.repPath)) {
    files.FileInfo(result.repPath, stamp);
    stamped = files.DosError() == 0 && stamp.year != 0;
  }
  files.SetDosError(0);
  auto from = HostOf(files, tempPath);
  auto to = HostOf(files, result.repPath);
  std::error_code ec;
  if (!from || !to) return fail("the REP packet's name can not be resolved");
  // On the disk before the rename, and the rename too, before the work
  // directory that holds the only other copy may go.
  try {
    SyncFileToDisk(*from);
  } catch (const ProgramError& error) {
    return fail(error.what());
  }
  FaultableRename(*from, *to, ec);
  if (ec) return fail(ec.message());
  try {
    SyncDirectoryToDisk(to->parent_path());
  } catch (const ProgramError& error) {
    // Renamed, so not to be taken back; the mark keeps the work directory
    // until the replies are surely in a REP packet.
    result.Fail(error.what());
    return result;
  }
  if (stamped) {
    files.SetFileDateTime(result.repPath, StampNumber(stamp.hour) + ":" + StampNumber(stamp.minute),
                          StampNumber(stamp.month) + "-" + StampNumber(stamp.day) + "-" +
                              StampNumber(stamp.year));
    files.SetDosError(0);
  }
  return result;
}

void ClosePacket(App& app) {
  PacketSession& packet = *app.packet;
  DosFiles& files = app.files;
  BookmarkSaveResult saved = SaveBookmarkIntoPacket(app, packet.read.position);
  if (!saved.Ok()) {
    std::string text = "The read state could not be stored in " + packet.data.packetFileName + " (" +
                       saved.reason + "). ";
    text += saved.kept ? "It is kept for the next opening of the packet."
                       : "It could not be kept elsewhere either and is lost.";
    CloseProblemBox(app, text);
  }

  bool keepWork = false;
  const std::string repPath =
      app.state.settings.replyDir + BbsFileName(packet.data.control.bbsId, ".rep");
  if (files.FileExists(packet.data.workDirectory + RepMessageFileName(packet.replies.store)) &&
      !RepHoldsWorkReplies(app, repPath)) {
    files.SetDosError(0);
    // A REP packet with other replies than before is a new one and gets
    // today's date: with the old one it would seem older than the next QWK
    // packet and be offered for deletion at every opening. One that holds
    // the same replies stays as it is, date and all.
    // A REP packet another program (or another copy of Tarnwick) wrote
    // while the packet was open is not replaced: it is kept aside.
    std::string keptAside;
    RepPackResult packed;
    try {
      keptAside = KeepForeignRepAside(app, repPath, packet.opening.repState);
    } catch (const ProgramError& error) {
      packed.Fail(std::string("another program's REP packet is in its place and can not be kept aside: ") +
                  error.what());
      packed.repPath = repPath;
    }
    if (packed.Ok()) packed = PackReplies(app, false);
    if (!keptAside.empty())
      CloseProblemBox(app, repPath + " was written by another program while the packet was open. It is kept as " +
                               keptAside + "; " + (packed.Ok() ? "the new REP packet holds your replies." : ""));
    if (!packed.Ok()) {
      keepWork = true;
      std::string text = "Your replies could not be packed into " + packed.repPath + " (" + packed.reason + ")! ";
      text += "They stay in " + packet.data.workDirectory +
              " and go into the REP packet when Tarnwick starts or opens a packet and can write it.";
      if (!packed.keptCopy.empty()) text += " A copy of them is kept in " + packed.keptCopy + ".";
      CloseProblemBox(app, text);
    }
  }
  files.SetDosError(0);
  // The mark goes only once the replies are in the REP packet; without it the
  // work directory could not be emptied. The removal's background thread
  // syncs the mark's going to disk, out of the user's wait.
  if (!keepWork && ClearOpenReplies(app, false))
    ClearAwayWorkDirectory(files, app.background, packet.data.workDirectory);
  app.packet.reset();
  app.packetLoaded = false;
}

void CloseAndExit(App& app) {
  PacketSession& packet = *app.packet;
  Console& con = app.con;
  MarkAllRead(packet.read, packet.conference.slot);
  con.StatusClock(25, 69, 0, 0);
  con.PrintAt(" Compressing....  ", con.Rows(), 1, app.state.settings.attr.status + 128);
  ClosePacket(app);
  con.SetColor(7, 0);
  con.ClearScreen();
}

}  // namespace tw
