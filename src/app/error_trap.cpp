#include "app/error_trap.h"

#include <string>

#include "app/close_packet.h"
#include "app/left_replies.h"
#include "app/work_directory.h"
#include "qwk/reply_index.h"
#include "qwk/safe_name.h"
#include "ui/msg_box.h"

namespace tw {

namespace {

constexpr std::string_view kWorkDriveText =
    "Your work drive doesn't exist! Press any key to continue then press Alt-C to change your work "
    "drive.";
constexpr std::string_view kDamagedText =
    "There was a problem with this packet. It appears to be corrupted. Press any key to continue "
    "with another packet.";
constexpr std::string_view kWorkDriveFullText =
    "Your work drive is full. The packet is left as it was. Press any key to continue with another "
    "packet.";
constexpr std::string_view kEncryptedText =
    "This packet is encrypted; Tarnwick can not open it. Press any key to continue with another packet.";

// The second box of a recoverable error, shown below the first one, until a
// key is pressed.
void ExplainAndWait(App& app, std::string_view text) {
  constexpr int kWidth = 37;
  MsgBoxState box;
  MsgBox(app.con, box, text, kWidth, app.state.popupColours);
  app.con.WaitKey();
  MsgBox(app.con, box, "", kWidth, app.state.popupColours);
}

}  // namespace

void SaveAfterError(App& app) {
  PacketSession& packet = *app.packet;
  DosFiles& files = app.files;
  // Each step stands alone: a failure in one must not keep the next from
  // saving what it can.
  try {
    SaveBookmarkIntoPacket(app, std::nullopt);
  } catch (const std::exception&) {
  }
  bool repliesSafe = true;
  try {
    std::string messageName = BbsFileName(packet.data.control.bbsId, ".msg");
    if (!messageName.empty() && files.FileExists(packet.data.workDirectory + messageName)) {
      const std::string repPath = app.state.settings.replyDir + BbsFileName(packet.data.control.bbsId, ".rep");
      KeepForeignRepAside(app, repPath, packet.opening.repState);
      repliesSafe = PackReplies(app, false).Ok();
    }
  } catch (const std::exception&) {
    repliesSafe = false;
  }
  files.SetDosError(0);
  if (!repliesSafe || !ClearOpenReplies(app)) return;
  try {
    RemoveWorkDirectory(files, packet.data.workDirectory);
  } catch (const ProgramError&) {
  }
  files.SetDosError(0);
}

void SaveAndLeavePacket(App& app) {
  // Saving goes only as far as the opening got: before the read state and
  // the replies were loaded there is nothing of the user's to save, and
  // writing an empty bookmark would wipe the one in the packet.
  if (app.packet && app.packetLoaded) {
    SaveAfterError(app);
  } else if (app.packet && !app.packet->data.workDirectory.empty()) {
    try {
      RemoveWorkDirectory(app.files, app.packet->data.workDirectory);
    } catch (const ProgramError&) {
    }
    app.files.SetDosError(0);
  }
  app.packet.reset();
  app.packetLoaded = false;
}

Next ErrorTrap(App& app, const ProgramError& error) {
  Console& con = app.con;
  // The status row may still say what was under way (" Compressing...."); under the
  // error box it would tell a story that is over.
  con.StatusClock(25, 69, 0, 0);
  con.PrintAt(std::string(static_cast<std::size_t>(con.Cols()), ' '), con.Rows(), 1, 0x07);
  con.Locate(16, 1, false);
  std::string_view errorText = DosErrorText(error.number);
  std::string text = " " + NumberedErrorText(error.number);
  // A box left over from the failed screen would be restored over ours later.
  app.msgBox = MsgBoxState{};
  MsgBox(con, app.msgBox, "Oh no, looks like an error:" + text, 31 + static_cast<int>(errorText.size()),
         app.state.popupColours);
  con.Locate(20, 1);

  const OpeningPhase phase = app.packet ? app.packet->opening.phase : OpeningPhase::kNone;
  const bool workDriveMissing = phase == OpeningPhase::kWorkDirectory && error.number == kPathNotFound;
  const bool damagedPacket = phase == OpeningPhase::kCheckingPacket && error.number == kFileNotFound;
  // A full work drive while the packet is being opened: the packet is sound
  // and stays as it was; what was unpacked goes, so the drive is not left full.
  const bool workDriveFull = app.packet && !app.packetLoaded && error.number == kDiskFull;
  if (workDriveMissing || damagedPacket || workDriveFull) {
    if (workDriveFull && !app.packet->data.workDirectory.empty()) {
      try {
        RemoveWorkDirectory(app.files, app.packet->data.workDirectory);
      } catch (const ProgramError&) {
      }
    }
    if (workDriveMissing || workDriveFull) {
      app.files.ChangeDrive(std::string(1, app.packet->opening.savedDrive));
      app.files.ChangeDir(app.packet->opening.savedDirectory);
      app.files.SetDosError(0);
    }
    const std::string damagedRepText =
        "The REP packet " + app.packet->opening.damagedRep +
        " waiting for this board can not be unpacked; the packet is left as it was. Move the REP packet "
        "away to open the packet. Press any key to continue.";
    ExplainAndWait(app, workDriveMissing                          ? kWorkDriveText
                        : workDriveFull                           ? kWorkDriveFullText
                        : !app.packet->opening.damagedRep.empty() ? std::string_view(damagedRepText)
                        : app.packet->opening.encrypted           ? kEncryptedText
                                                                  : kDamagedText);
    app.packet.reset();
    app.packetLoaded = false;
    return Next::Restart;
  }

  SaveAndLeavePacket(app);
  // The program ends on an error: whoever started it must be able to tell.
  app.exitStatus = 1;
  con.StatusClock(25, 69, 0, 0);
  // The box must stay readable: on a real terminal the screen goes away when
  // the program ends.
  con.WaitKey();
  return Next::End;
}

}  // namespace tw
