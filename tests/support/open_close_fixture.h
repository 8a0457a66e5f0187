#pragma once
// Opening packets the way the program does, for the tests of opening and
// closing: the program started on a temporary home, packets built with the
// packet builder and stamped with a date, the error trap around the opening.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/error_trap.h"
#include "app/open_packet.h"
#include "app/packet_list.h"
#include "app/start_up.h"
#include "app_fixture.h"
#include "packet_builder.h"
#include "qwk/archive_engine.h"

namespace tw::test {

namespace fs = std::filesystem;
using packet::PacketDescription;

inline std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A packet of board TESTBBS with one conference and one message.
inline PacketDescription OneMessagePacket() {
  PacketDescription d;
  d.bbsId = "TESTBBS";
  d.conferences = {{0, "Main"}};
  packet::MessageSpec m;
  m.subject = "Hello";
  m.hasText = true;
  m.lines = {"Some text."};
  d.messages.push_back(m);
  d.items.push_back(0);
  return d;
}

// The REP message file of one reply, as the builder writes it.
inline std::string RepMessageBytes(const TempDir& dir, std::string_view bbsId, std::string_view subject) {
  PacketDescription d;
  d.kind = packet::PacketKind::kRep;
  d.bbsId = std::string(bbsId);
  packet::MessageSpec m;
  m.subject = std::string(subject);
  m.hasText = true;
  m.lines = {"A reply."};
  d.messages.push_back(m);
  d.items.push_back(0);
  fs::path out = dir.path() / "made" / std::string(subject);
  EXPECT_TRUE(packet::WritePacketFiles(d, out));
  return ReadHost(out / (std::string(bbsId) + ".msg"));
}

inline void Stamp(const fs::path& path, const std::string& when) {
  std::tm tm{};
  std::sscanf(when.c_str(), "%d-%d-%d %d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min);
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::mktime(&tm);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline std::string LocalStamp(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  std::tm tm{};
  localtime_r(&info.st_mtime, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

class OpenCloseTest : public AppTest {
 protected:
  fs::path Work() const { return dir.path() / "tw$$work"; }
  fs::path Qwk(const std::string& name = "TEST.QWK") const { return dir.path() / "qwk" / name; }
  fs::path Rep(const std::string& name = "TESTBBS.rep") const { return dir.path() / "rep" / name; }

  void Start(std::string_view settings = kStandardSettings) {
    Settings(settings);
    DriveMap map;
    map.Map('C', dir.path());
    map.Map('Z', "/");
    AwaitBackground();
    files = std::make_unique<DosFiles>(std::move(map), tc.clock);
    app = std::make_unique<App>(tc.con, *files, commandScreen, StartOptions{{}, "C:\\HOME"});
    ASSERT_EQ(StartUp(*app), Next::PacketList);
  }

  void MakePacket(const PacketDescription& d, const std::string& name = "TEST.QWK",
                  const std::string& when = "2024-05-02 10:00") {
    ASSERT_TRUE(packet::BuildPacket(d, Qwk(name)));
    Stamp(Qwk(name), when);
  }
  void MakeRep(std::string_view bbsId, const std::string& when) {
    std::string bytes = RepMessageBytes(dir, bbsId, "Old reply");
    fs::path loose = dir.path() / "made" / (std::string(bbsId) + ".msg");
    dir.Write("made/" + std::string(bbsId) + ".msg", bytes);
    ASSERT_TRUE(AddFileToZip(Rep(std::string(bbsId) + ".rep"), loose));
    Stamp(Rep(std::string(bbsId) + ".rep"), when);
  }

  // The packet's listing line as the packet list shows it.
  std::string Item(const std::string& name) {
    PacketListing listing = BuildPacketListing(*files, "C:\\QWK\\", "C:\\REP\\", "NAME");
    for (const std::string& item : listing.items)
      if (PacketItemName(item) == name) return item;
    ADD_FAILURE() << name << " is not listed";
    return {};
  }

  // Opens the packet, runs screen over it, and lets the error trap handle
  // what is raised, as the main loop does.
  Next Open(const PacketScreen& screen, const std::string& name = "TEST.QWK") {
    std::string item = Item(name);
    try {
      return OpenPacket(*app, name, item, screen);
    } catch (const ProgramError& error) {
      return ErrorTrap(*app, error);
    }
  }

  // A key that arrives well after the screen has settled, so the program
  // shows what it waits with.
  void Answer(std::string_view key) { tc.term.Key(key, 5.0); }

  // Every file under the temporary root, relative to it.
  std::set<std::string> AllFiles() {
    AwaitBackground();
    std::set<std::string> found;
    for (auto it = fs::recursive_directory_iterator(dir.path()); it != fs::recursive_directory_iterator(); ++it)
      if (!it->is_directory()) found.insert(fs::relative(it->path(), dir.path()).string());
    return found;
  }
};

}  // namespace tw::test
