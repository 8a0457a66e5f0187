#include "app/open_packet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "app/archiver.h"
#include "app/close_packet.h"
#include "app/kept_bookmark.h"
#include "app/left_replies.h"
#include "app/packet_list.h"
#include "app/work_directory.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "qwk/attachment_lists.h"
#include "qwk/index_repair.h"
#include "qwk/toreader_ext.h"
#include "qwk/safe_name.h"
#include "qwk/work_files.h"
#include "reader/conference_list.h"
#include "ui/edit_field.h"
#include "ui/fast_file.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// A REP packet of this board is already waiting; when it is older than the
// QWK packet the user may have it deleted. Returns true when it is to be
// unpacked, false when the user had it deleted.
bool KeepWaitingRep(App& app, const std::string& repPath, std::string_view packetItem) {
  Console& con = app.con;
  std::int32_t qwkAge = TimeKey(packetItem);
  std::vector<std::string> listing{repPath, std::string(37, ' ')};
  app.files.ListFiles(listing);
  std::int32_t repAge = TimeKey(listing.size() > 1 ? listing[1] : std::string(37, ' '));
  if (repAge >= qwkAge) return true;

  con.WaitForButtonsUp();
  con.ClearScreen();
  con.Locate(12, 1, false);
  con.MouseShow();
  con.Delay(5);
  con.PlayTune(tune::kNotFound);
  constexpr int kWidth = 56;
  MsgBox(con, app.msgBox,
         "The .REP packet associated with this .QWK packet is older than the .QWK packet, delete the "
         ".REP packet?",
         kWidth, app.state.popupColours);
  std::string answer = "N";
  int used = 0, exitCode = 0, row = 14, col = 66, cursorCol = 66;
  int attr = app.state.popupColours.text;
  // The question shows no buttons, so a click answers nothing: one stray
  // click must not delete the replies waiting to be sent.
  do {
    row = 14 + PopupRowShift(con);
    col = 66 + PopupColumnShift(con);
    cursorCol = col;
    EditField(con, answer, used, exitCode, false, true, attr, attr, row, col, cursorCol);
  } while (exitCode >= kClickLeft && exitCode <= kDoubleClick);
  con.MouseHide();
  bool yes = exitCode == 'Y';
  if (yes) app.files.DeleteFile(repPath);
  MsgBox(con, app.msgBox, "", kWidth, app.state.popupColours);
  return !yes;
}

// The key of the open packet's file for a read state kept aside, when the
// home directory and the packet can be found.
std::optional<PacketKey> OpenPacketKey(App& app) {
  const PacketSession& packet = *app.packet;
  if (packet.opening.homeHostPath.empty()) return std::nullopt;
  auto packetPath = app.files.HostPath(app.state.settings.qwkDir + packet.data.packetFileName);
  app.files.SetDosError(0);
  if (!packetPath) return std::nullopt;
  return PacketKeyOf(*packetPath);
}

// A read state that the packet could not take when it was last closed is
// newer than the packet's own bookmark: it replaces it in the work directory.
void TakeKeptBookmark(App& app) {
  PacketSession& packet = *app.packet;
  const std::optional<PacketKey> found = OpenPacketKey(app);
  if (!found) return;
  const PacketKey& key = *found;
  std::optional<std::string> kept = KeptBookmark(packet.opening.homeHostPath, key);
  if (!kept) return;
  const fs::path bookmark = WorkFilePath(app.files, packet.data.workDirectory, "tw.bmk");
  std::error_code error;
  if (!WriteWholeFile(bookmark, *kept, error)) RaiseError(kDiskFull, "tw.bmk");
  packet.opening.keptBookmark = KeptBookmarkPath(packet.opening.homeHostPath, key).string();
}

// The waiting REP packet's message file has a part the reply index does not
// reach (a damaged block count): it stays in the file as it is, and new
// replies go after it, but the user must know the Replies show less.
void TellUnreadableReplies(App& app, const std::string& repPath) {
  Console& con = app.con;
  const int count = app.packet->replies.store.replyCount;
  con.Locate(12, 1, false);
  con.PlayTune(8);
  constexpr int kWidth = 50;
  MsgBox(con, app.msgBox,
         "The waiting REP packet " + repPath + " holds something Tarnwick could not read after " +
             (count == 1 ? std::string("its first reply") : count == 0 ? std::string("its start")
                                                          : "reply " + std::to_string(count)) +
             ". It is kept as it is, and new replies go after it.",
         kWidth, app.state.popupColours);
  con.WaitKey();
  MsgBox(con, app.msgBox, "", kWidth, app.state.popupColours);
}

// A list of attached files longer than the program reads: the user must
// know that files past its first lines are not offered or sent.
void TellCutList(App& app, const std::string& list) {
  Console& con = app.con;
  con.Locate(12, 1, false);
  con.PlayTune(8);
  constexpr int kWidth = 50;
  MsgBox(con, app.msgBox,
         "The " + list + " is longer than " + std::to_string(kMaxListLines) + " lines or " +
             std::to_string(kMaxListBytes / 1024) + " KB; only its first part is used.",
         kWidth, app.state.popupColours);
  con.WaitKey();
  MsgBox(con, app.msgBox, "", kWidth, app.state.popupColours);
}

// The status row counts the files while the built-in engine unpacks: a packet of
// thousands of files takes a moment, and the screen must not look frozen.
UnpackProgress ShowUnpacking(Console& con) {
  return [&con](std::size_t written) {
    constexpr std::size_t kStep = 50;
    if (written != 1 && written % kStep != 0) return;
    con.PrintAt(" Unpacking (" + std::to_string(written) + ")", con.Rows(), 1, 0x07);
    con.Flush();
  };
}

// The packet list as a background with a notice over it, shown while the
// indexes are read.
void DrawNotice(App& app) {
  Console& con = app.con;
  bool allFiles = app.files.FileExists("allfiles");
  app.files.SetDosError(0);
  DrawPacketListScreen(app, app.state.settings.qwkDir + (allFiles ? "*.*" : "*.q??"));
  con.DrawFrame(8, 7, 11, 43, 1, 0x3F);
  con.PrintAt(std::string(35, ' '), 9, 8, 0x31);
  con.PrintAt(std::string(35, ' '), 10, 8, 0x31);
  con.PaintRect(12, 9, 12, 45, 0x08);
  con.PaintRect(9, 44, 11, 45, 0x08);
  con.PrintAt("Let's read in the indexes and", 9, 11, 0x31);
  con.PrintAt(" then get on with it... eh?  ", 10, 11, 0x31);
}

// Writes the open packet's read state into the home directory's side file
// for the packet. Quiet: the closing stores it in the packet in any case.
void KeepReadStateAside(App& app) {
  if (!app.packet || !app.packetLoaded) return;
  PacketSession& packet = *app.packet;
  const std::optional<PacketKey> found = OpenPacketKey(app);
  if (!found) return;
  const PacketKey& key = *found;
  if (KeepBookmark(packet.opening.homeHostPath, key, BookmarkText(packet.read.readFlags, packet.read.position)))
    packet.opening.keptBookmark = KeptBookmarkPath(packet.opening.homeHostPath, key).string();
}

}  // namespace

void SortConferenceTable(ConferenceTable& table) {
  std::vector<int>& numbers = table.conferenceNumbers;
  std::vector<std::string>& names = table.conferenceNames;
  names.resize(numbers.size());
  for (std::size_t i = table.fullNames.size(); i < numbers.size(); ++i)
    table.fullNames.push_back(WholeConferenceName(names[i]));
  table.fullNames.resize(numbers.size());
  struct Entry {
    int number;
    std::string name;
    std::string fullName;
  };
  std::vector<Entry> entries;
  entries.reserve(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i)
    entries.push_back({numbers[i], std::move(names[i]), std::move(table.fullNames[i])});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    numbers[i] = entries[i].number;
    names[i] = std::move(entries[i].name);
    table.fullNames[i] = std::move(entries[i].fullName);
  }
}

void PreparePacket(App& app, std::string_view packetFileName, std::string_view packetItem) {
  Console& con = app.con;
  DosFiles& files = app.files;
  const Settings& settings = app.state.settings;
  app.packetLoaded = false;
  app.packet.emplace();
  PacketSession& packet = *app.packet;
  packet.data.packetFileName = std::string(packetFileName);

  // The work directory, emptied or created; the drive and directory that were
  // current before are current again afterwards.
  con.SetColor(7, 0);
  con.ClearScreen();
  packet.opening.phase = OpeningPhase::kWorkDirectory;
  con.StatusClock(25, 69, 0, 0);
  packet.opening.savedDrive = static_cast<char>(files.CurrentDrive());
  packet.opening.savedDirectory = files.CurrentDir("");
  if (auto home = files.HostPath(std::string(1, packet.opening.savedDrive) + ":" +
                                 packet.opening.savedDirectory + "\\"))
    packet.opening.homeHostPath = home->string();
  files.SetDosError(0);
  files.ChangeDrive(settings.workDrive);
  files.ChangeDir("\\");
  packet.data.workDirectory = WorkDirectoryOf(settings.workDrive);
  const std::string& work = packet.data.workDirectory;
  std::string workName = work.substr(0, work.size() - 1);
  // What an earlier run left there goes in the background, as a closing's.
  ClearAwayWorkDirectory(files, app.background, work);
  if (files.CountDirs(workName) > 0) {
    EmptyDirectory(files, work);
  } else {
    files.SetDosError(0);
    files.MakeDir(workName);
    if (files.DosError() != 0) RaiseError(files.DosError(), workName);
  }
  files.ChangeDrive(std::string(1, packet.opening.savedDrive));
  files.ChangeDir(packet.opening.savedDirectory);
  files.SetDosError(0);
  con.ClearScreen();

  // Unpack the QWK packet. The built-in engine says when it could not unpack the
  // packet; that is a damaged packet as much as a missing control.dat.
  packet.opening.phase = OpeningPhase::kUnpacking;
  con.MouseHide();
  ArchiverResult unpacked = Unarchive(files, app.commands, settings.unarchive,
                                      settings.qwkDir + packet.data.packetFileName, work, ShowUnpacking(con));
  con.MouseShow();
  packet.opening.phase = OpeningPhase::kNone;
  // A full work drive is no fault of the packet: it is reported as what it is.
  if (unpacked.Is(OutcomeKind::kDiskFull)) RaiseError(kDiskFull, unpacked.reason);
  // Nor is a missing archive library (a broken installation): an error, not
  // a damaged packet to be offered for deletion.
  if (unpacked.Is(OutcomeKind::kEngineMissing)) RaiseError(kFileNotFound, unpacked.reason);

  // Read DOOR.ID and control.dat. A board identifier that leaves no usable file
  // name could not name its REP packet: the packet is as good as damaged.
  packet.data.controlName = ReadDoorId(files, work);
  packet.opening.phase = OpeningPhase::kCheckingPacket;
  packet.opening.encrypted = unpacked.Is(OutcomeKind::kEncrypted);
  if (!unpacked) RaiseError(kFileNotFound, unpacked.reason);
  packet.data.control = ReadControlFile(files, work);
  if (BbsFileName(packet.data.control.bbsId, ".rep").empty()) RaiseError(kFileNotFound, "no usable board identifier");
  packet.opening.phase = OpeningPhase::kNone;

  // Replies come only from the REP packet: whatever of the program's own work
  // files the QWK packet held goes before the REP packet is unpacked.
  RemoveOwnWorkFiles(files, work, BbsFileName(packet.data.control.bbsId, ".msg"));

  // A REP packet of this board waiting in the reply directory is unpacked too:
  // its replies, not yet sent, join the ones written now and go into the REP
  // packet made when the packet is closed.
  std::string repPath = settings.replyDir + BbsFileName(packet.data.control.bbsId, ".rep");
  std::set<std::string> broughtAttachments;
  if (files.FileExists(repPath) && KeepWaitingRep(app, repPath, packetItem)) {
    con.ClearScreen();
    packet.opening.phase = OpeningPhase::kUnpacking;
    con.MouseHide();
    // Unpacked beside the packet's files, so that only what a REP packet
    // holds joins them.
    const std::string side = work + std::string(kRepSideDirectory) + "\\";
    MakeEmptyDirectory(files, side);
    ArchiverResult repUnpacked = Unarchive(files, app.commands, settings.unarchive, repPath, side, ShowUnpacking(con));
    con.MouseShow();
    // Replies that could not be unpacked must not be replaced by a new REP
    // packet made without them: stop here as with a damaged packet.
    if (repUnpacked.Is(OutcomeKind::kDiskFull)) RaiseError(kDiskFull, repUnpacked.reason);
    packet.opening.phase = OpeningPhase::kCheckingPacket;
    packet.opening.encrypted = repUnpacked.Is(OutcomeKind::kEncrypted);
    if (!repUnpacked) {
      packet.opening.damagedRep = repPath;
      RaiseError(kFileNotFound, repUnpacked.reason);
    }
    broughtAttachments = TakeRepFiles(files, side, work, BbsFileName(packet.data.control.bbsId, ".msg"));
    packet.opening.phase = OpeningPhase::kNone;
  }
  files.SetDosError(0);

  // The attachment tables: stored and real names from attxref.dat, and the
  // files listed in attached.lst.
  packet.replies.attachments.assign(kAttachEntries, {});
  std::vector<std::string> cutLists;
  if (files.FileExists(work + "attxref.dat")) {
    bool cut = false;
    packet.replies.attachments = LoadAttachXref(LoadLines(files, work + "attxref.dat", &cut));
    if (cut) cutLists.push_back("attxref.dat of " + repPath);
    KeepBroughtAttachments(broughtAttachments, packet.replies.attachments);
  }
  packet.data.attachedFiles.clear();
  if (files.FileExists(work + "attached.lst")) {
    bool cut = false;
    for (const std::string& line : LoadLines(files, work + "attached.lst", &cut))
      packet.data.attachedFiles.push_back(ParseAttachedLine(line));
    if (cut) cutLists.push_back("attached.lst of " + packet.data.packetFileName);
  }
  for (const std::string& list : cutLists) TellCutList(app, list);
  files.SetDosError(0);

  // A notice while the indexes are read.
  DrawNotice(app);

  // A QWKE board names its conferences in TOREADER.EXT too; they count as
  // listed, so their messages get indexes under their own numbers.
  packet.data.qwke = AddToReaderAreas(files, work, packet.data.control);
  // Index files the board left out or named its own way, and conferences
  // control.dat does not list: every message must be reachable.
  RepairPacketIndexes(files, work, packet.data.control);

  // One read-flag slot per index file, plus Replies and Personal.
  int indexCount = std::max(files.CountFiles(work + "*.ndx"), 0);
  files.SetDosError(0);
  const std::size_t slots = static_cast<std::size_t>(indexCount) + 3;
  packet.read.readFlags.assign(slots, std::string(kReadFlagsBytes, '\0'));
  packet.read.readFlags[0].clear();

  // A fresh reply list, holding the replies that came with the REP packet.
  packet.list.firstBuild = true;
  packet.replies.store.workDirectory = work;
  packet.replies.store.bbsId = packet.data.control.bbsId;
  packet.replies.store.userName = packet.data.control.UserName();
  packet.replies.store.replyCount = 0;
  RebuildReplyIndex(files, packet.replies.store);
  if (packet.replies.store.unreadablePart) TellUnreadableReplies(app, repPath);
  packet.conference.messagePosition = 1;
  packet.list.needsRebuild = true;
  packet.list.position = 0;
  packet.list.firstShown = 1;
  packet.conference.slot = 0;

  // Conferences in number order, then the bookmark of the last visit.
  SortConferenceTable(packet.data.control.conferenceTable);
  // Headers are read against the conferences the packet holds; byte mode
  // starts off.
  packet.data.conferenceNumbering = ConferenceNumbering::Of(packet.data.control.conferenceTable.conferenceNumbers);
  packet.read.position = BookmarkRecord{};
  TakeKeptBookmark(app);
  if (files.FileExists(work + "tw.bmk")) packet.read.position = ReadBookmark(files, work, packet.read.readFlags);
  // Leaving without opening a conference keeps the place of the last visit.
  packet.read.resumeEntry = packet.read.position.listPosition != 0;
  packet.read.resumeMessage = packet.read.position.messagePosition != 0;
  files.SetDosError(0);
  // From here on the work directory holds the replies of the visit: nothing
  // may empty it before they are in the REP packet.
  packet.opening.repState = RepStateOf(files, repPath);
  MarkOpenReplies(app);
  app.packetLoaded = true;
}

PacketContext MakePacketContext(App& app) {
  PacketContext ctx{app.con,
                    app.files,
                    app.commands,
                    app.windows,
                    app.msgBox,
                    app.state.settings,
                    app.state.popupColours,
                    app.state.twitList,
                    *app.packet,
                    app.state.memory,
                    app.SettingsFile()};
  // The read state of a run that ends without closing (killed, the power
  // gone) waits in the side file, which the next opening of the unchanged
  // packet takes and the closing removes.
  ctx.readStateChanged = [&app] { KeepReadStateAside(app); };
  return ctx;
}

Next OpenPacket(App& app, std::string_view packetFileName, std::string_view packetItem,
                const PacketScreen& packetScreen) {
  // Replies an earlier run left unpacked go into their REP packet before
  // anything touches the work directory; while they can not, nothing opens.
  if (!RecoverLeftReplies(app)) return Next::PacketList;
  PreparePacket(app, packetFileName, packetItem);
  PacketContext ctx = MakePacketContext(app);
  if (packetScreen(ctx) == PacketExit::EndProgram) {
    CloseAndExit(app);
    return Next::End;
  }
  ClosePacket(app);
  return Next::PacketList;
}

Next OpenPacket(App& app, std::string_view packetFileName, std::string_view packetItem) {
  return OpenPacket(app, packetFileName, packetItem, ShowConferenceList);
}

}  // namespace tw
