#include "app/start_up.h"

#include "app/left_replies.h"
#include "app/work_directory.h"
#include "config/read_settings.h"
#include "files/dos_error.h"
#include "files/temp_files.h"

namespace tw {

namespace {

// The second of the two pop-up colour sets. The first one was meant for
// colour displays picked by a display query that never gave a match, so the
// program always shows this one, with or without "/B".
constexpr PopupColours kPopupColours{0x70, 0x70, 0x0F};

// Makes sure REPLYDIR exists, asking before it is created. False when the
// user refuses, and the program has to end.
bool CheckReplyDirectory(App& app) {
  Settings& settings = app.state.settings;
  Console& con = app.con;
  std::string dir = settings.replyDir.substr(0, settings.replyDir.size() - 1);
  bool exists = dir.empty() || dir.back() == ':' || app.files.CountDirs(dir) > 0;
  app.files.SetDosError(0);
  if (!exists) {
    con.Locate(12, 1);
    con.PlayTune(tune::kNotFound);
    MsgBox(con, app.msgBox, "Your REP directory doesn't exist, create it?", 47,
           app.state.popupColours);
    std::string answer = "Y";
    int key = 0;
    con.AskYesNo(answer, "", key, 0x70, app.state.popupColours.text, 13 + PopupRowShift(con),
                 63 + PopupColumnShift(con));
    if (key == 'Y' || key == kEnter) {
      app.files.MakeDir(dir);
      if (int error = app.files.DosError(); error != 0) RaiseError(error, dir);
      MsgBox(con, app.msgBox, "", 47, app.state.popupColours);
    } else {
      MsgBox(con, app.msgBox, "", 47, app.state.popupColours);
      con.Locate(12, 1);
      con.PlayTune(tune::kNotFound);
      MsgBox(con, app.msgBox, "I can not continue without a REP directory!", 43,
             app.state.popupColours);
      con.WaitKey();
      return false;
    }
  }
  return true;
}

// Temporary files that an earlier run, cut short, left beside the packets,
// the REP packets and the list files. Those of a copy of the program that is
// still running stay.
void RemoveStaleTempFilesIn(DosFiles& files, std::string_view directory) {
  if (auto host = files.HostPath(directory)) RemoveStaleTempFiles(*host);
  files.SetDosError(0);
}

// Two copies of the program on one work drive would share the work
// directory (and, on one home, the packets and the REP packets): the second
// one is refused before it touches anything. The lock is a file beside the
// work directory, held for the life of the process. A work drive where no
// lock can be made is left to the opening, which reports what is wrong
// with it.
bool HoldWorkDrive(App& app) {
  const std::string lockName = app.state.settings.workDrive + "\\tw$$work.lck";
  const auto host = app.files.HostPath(lockName);
  app.files.SetDosError(0);
  if (!host) {
    app.workLock.reset();
    return true;
  }
  if (app.workLock && app.workLock->path() == *host && app.workLock->state() == FileLock::State::Held) return true;
  app.workLock.reset();
  app.workLock.emplace(*host);
  if (app.workLock->state() != FileLock::State::Busy) return true;
  app.workLock.reset();
  Console& con = app.con;
  con.Locate(12, 1, false);
  con.PlayTune(tune::kNotFound);
  MsgBox(con, app.msgBox, "Tarnwick is already running with this work drive! Press any key to end this copy.", 37,
         app.state.popupColours);
  con.WaitKey();
  return false;
}

}  // namespace

Next StartUp(App& app) {
  // Everything program-wide starts again from nothing.
  app.state = ProgramState{};
  app.msgBox = MsgBoxState{};
  app.windows = WindowManager{};
  Console& con = app.con;

  con.MouseReset();
  app.state.popupColours = kPopupColours;
  if (app.homeVariable) SetUpHomeDirectory(app.files, *app.homeVariable);
  con.MousePointerColours(-2, -2);
  con.MouseMove(1, 1);

  SettingsContext context{con, app.files, app.commands, app.windows};
  ReadSettings(app.state.settings, context, app.SettingsFile());
  if (!HoldWorkDrive(app)) {
    app.exitStatus = 1;
    return Next::End;
  }
  if (!CheckReplyDirectory(app)) return Next::End;
  // Replies a run cut short (or a closing that could not write the REP
  // packet) left in the work directory: into their REP packet first.
  RecoverLeftReplies(app);
  // Work directories of closed packets that a run ended before removing.
  SweepAsideDirectories(app.files, app.background, WorkDirectoryOf(app.state.settings.workDrive));
  RemoveStaleTempFilesIn(app.files, std::string(1, static_cast<char>(app.files.CurrentDrive())) + ":" +
                                        app.files.CurrentDir("") + "\\");
  RemoveStaleTempFilesIn(app.files, app.state.settings.qwkDir);
  RemoveStaleTempFilesIn(app.files, app.state.settings.replyDir);
  // Beside the work directory: a replies mark cut short while it was written.
  RemoveStaleTempFilesIn(app.files, app.state.settings.workDrive + "\\");

  if (app.files.FileExists("tarnwick.twt")) app.state.twitList = LoadTwitList(app.files);
  app.files.SetDosError(0);

  app.state.packetSortMode = app.state.settings.qwkSort;
  return Next::PacketList;
}

}  // namespace tw
