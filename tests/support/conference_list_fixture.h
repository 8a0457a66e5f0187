#pragma once
// An open packet for the conference list's screen tests: drive C: on a
// temporary directory, the packet's files written by the packet builder into
// C:\TW$$WORK\, and everything the list works with, as the opening leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "terminal/console_command_screen.h"
#include "files/dos_files.h"
#include "files/drive_map.h"
#include "packet_builder.h"
#include "qwk/control_file.h"
#include "qwk/rep_writer.h"
#include "reader/conference_list.h"
#include "recording_console.h"
#include "temp_dir.h"
#include "terminal/terminal_memory.h"

namespace tw::test {

class ConferenceListTest : public ::testing::Test {
 protected:
  static constexpr const char* kWork = "C:\\TW$$WORK\\";

  ConferenceListTest() {
    std::filesystem::create_directories(WorkPath());
    MakeSettingAttributes(settings);
    description.doorId = {"DOOR = TESTDOOR", "CONTROLNAME = TESTDOOR"};
  }

  static DriveMap DriveOn(const std::filesystem::path& root) {
    DriveMap map;
    map.Map('C', root);
    return map;
  }
  std::filesystem::path WorkPath() const { return dir.path() / "TW$$WORK"; }
  std::string ReadWork(const std::string& name) const { return dir.Read("TW$$WORK/" + name); }
  bool WorkExists(const std::string& name) const { return std::filesystem::exists(WorkPath() / name); }

  void Conference(int number, const std::string& name) { description.conferences.push_back({number, name}); }
  // count messages in a conference, subjects "Subject 1" ... unless given.
  void Messages(int conference, int count, bool personal = false) {
    for (int k = 1; k <= count; ++k) {
      packet::MessageSpec m;
      m.conference = conference;
      m.subject = "Subject " + std::to_string(k);
      m.personal = personal;
      Message(m);
    }
  }
  void Message(const packet::MessageSpec& m) {
    description.items.push_back(static_cast<int>(description.messages.size()));
    description.messages.push_back(m);
  }

  // Writes the packet into the work directory and sets up the session as the
  // opening does: control data, door name, replies, fresh read flags.
  void Open() {
    const packet::BuildResult built = packet::WritePacketFiles(description, WorkPath());
    ASSERT_TRUE(built.ok) << built.error;
    session.data.workDirectory = kWork;
    session.data.packetFileName = "TESTBBS.QWK";
    session.data.control = ReadControlFile(files, kWork);
    session.data.controlName = ReadDoorId(files, kWork);
    session.replies.store.workDirectory = kWork;
    session.replies.store.bbsId = session.data.control.bbsId;
    session.replies.store.userName = session.data.control.UserName();
    RebuildReplyIndex(files, session.replies.store);
    int indexFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(WorkPath()))
      if (entry.path().extension() == ".ndx") ++indexFiles;
    session.read.readFlags.assign(static_cast<std::size_t>(indexFiles + 2 + 1), std::string(125, '\0'));
    session.read.readFlags[0].clear();
  }

  // Stores a reply as the composer would, before the list is shown.
  void StoreReply(int conference, const std::string& subject) {
    ReplyJob job;
    job.header.from = "SYSOP";
    job.header.subject = subject;
    job.header.messageNumber = "1";
    job.header.conferenceNumber = static_cast<std::uint16_t>(conference);
    job.replyText = std::string("Text") + static_cast<char>(0xE3);
    WriteReply(files, session.replies.store, job, tc.con.Now());
    // As storing a reply from the reader does: the list counts it.
    session.list.needsRebuild = true;
  }

  PacketExit Run() { return ShowConferenceList(ctx); }

  // The last screen presented before the leaving notice: the list as the
  // user saw it while the program waited for the key that left it.
  const Screen& Shown() const {
    const auto& screens = tc.term.screens;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      if (it->Text(25, 1, 12) != " Compressing") return *it;
    return tc.term.lastScreen;
  }
  // The last screen presented that shows text on the row.
  const Screen* ShownWith(std::string_view text, int row) const {
    const auto& screens = tc.term.screens;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      if (it->RowText(row).find(text) != std::string::npos) return &*it;
    return nullptr;
  }
  std::string ShownText(int row, int col, int len) const { return Shown().Text(row, col, len); }
  int ShownAttr(int row, int col) const { return Shown().At(row, col).attr; }

  TempDir dir;
  RecordingConsole tc;
  DosFiles files{DriveOn(dir.path()), tc.clock};
  ConsoleCommandScreen commandScreen{tc.con};
  WindowManager windows;
  MsgBoxState msgBox;
  Settings settings;
  PopupColours popupColours;
  TwitList twitList;
  PacketSession session;
  RunMemory memory;
  packet::PacketDescription description;
  PacketContext ctx{tc.con, files, commandScreen, windows, msgBox, settings, popupColours, twitList, session, memory};
};

}  // namespace tw::test
