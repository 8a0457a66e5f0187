// The packet list screen: its cells, the order of the list, directories,
// the keys and mouse rectangles that reach the commands.
#include "app/packet_list.h"

#include <map>

#include "app/start_up.h"

#include "app_fixture.h"
#include "scoped_env.h"
#include "files/dos_files.h"

namespace tw::test {
namespace {

std::string Line(std::string_view name, std::string_view date, std::string_view time) {
  std::string line(name);
  line.resize(13, ' ');
  line += "     100 " + std::string(date) + " " + std::string(time);
  return line;
}

TEST(TimeKeyTest, TwelveHourClockOrdersWithinADay) {
  struct Case {
    const char* earlier;
    const char* later;
  } cases[] = {
      {"12:30a", "01:00a"},  // just after midnight comes first
      {"11:59a", "12:30p"},  // noon hour is after the morning
      {"09:00a", "10:00p"},
      {"12:59p", "01:00p"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(TimeKey(Line("A.QWK", "06-01-93", c.earlier)),
              TimeKey(Line("A.QWK", "06-01-93", c.later)))
        << c.earlier << " " << c.later;
  }
  // Minutes: a day is 1440 keys, 10:00p is minute 1320 of it.
  EXPECT_EQ(TimeKey(Line("A.QWK", "06-02-93", "10:00p")) - TimeKey(Line("A.QWK", "06-01-93", "12:00a")),
            1440 + 1320);
  EXPECT_LT(TimeKey(Line("A.QWK", "xx-yy-zz", "10:00p")), 0);
}

TEST_F(AppTest, DateOrderComparesKeyTextsAndNameOrderComparesNames) {
  Settings();
  File("qwk/NAME1.QWK", "1993-06-01 22:00");
  File("qwk/NAME2.QWK", "1993-06-01 09:00");
  File("qwk/NAME3.QWK", "1993-05-31 23:59");
  File("rep/NAME1.REP");
  File("qwk/NOTE.TXT");
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles dos(std::move(map), tc.clock);

  PacketListing byDate = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", "DATE");
  ASSERT_EQ(byDate.packetCount, 3);
  EXPECT_EQ(PacketItemName(byDate.items[0]), "NAME3.QWK");
  EXPECT_EQ(PacketItemName(byDate.items[1]), "NAME2.QWK");
  EXPECT_EQ(PacketItemName(byDate.items[2]), "NAME1.QWK");
  EXPECT_EQ(byDate.items[2].size(), 42u);
  EXPECT_EQ(byDate.items[2].substr(37), "  REP");
  EXPECT_EQ(byDate.items[0].size(), 37u);
  EXPECT_EQ(byDate.items[0].substr(22, 15), "05-31-93 11:59p");

  PacketListing byName = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", "NAME");
  EXPECT_EQ(PacketItemName(byName.items[0]), "NAME1.QWK");
  EXPECT_EQ(PacketItemName(byName.items[2]), "NAME3.QWK");
  EXPECT_EQ(byName.pattern, "C:\\QWK\\*.q??");
}

// The REP mark follows a REP packet of the same name in any case, and of the
// same alias for a long host name; other REP packets mark nothing.
TEST_F(AppTest, RepMarksFollowTheReplyDirectoryInAnyCase) {
  Settings();
  File("qwk/UPPER.QWK");
  File("qwk/lower.qwk");
  File("qwk/Long Board Name.qwk");
  File("qwk/NONE.QWK");
  File("rep/upper.rep");
  File("rep/LOWER.REP");
  File("rep/Long Board Name.rep");
  File("rep/OTHER.REP");
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles dos(std::move(map), tc.clock);
  const PacketListing listing = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", "NAME");
  ASSERT_EQ(listing.packetCount, 4);
  std::map<std::string, bool> marked;
  for (const std::string& item : listing.items)
    if (PacketItemName(item) != "..")
      marked[AsciiUpperCopy(PacketItemName(item))] = item.size() > 37 && item.substr(37) == "  REP";
  EXPECT_EQ(marked, (std::map<std::string, bool>{
                        {"LONGBO~1.QWK", true}, {"LOWER.QWK", true}, {"NONE.QWK", false}, {"UPPER.QWK", true}}));
}

// The list shows each packet's host name from the listing itself, in the
// items' order whichever order they are sorted in.
TEST_F(AppTest, ListingCarriesEachPacketsHostNameInItemOrder) {
  File("qwk/zeta-board.qwk", "1993-06-01 22:00");
  File("qwk/Alpha Board.QWK", "1993-06-03 09:00");
  File("qwk/MID.QWK", "1993-06-02 09:00");
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles dos(std::move(map), tc.clock);
  for (const char* sort : {"NAME", "DATE"}) {
    const PacketListing listing = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", sort);
    ASSERT_EQ(listing.packetCount, 3) << sort;
    ASSERT_EQ(listing.hostNames.size(), 3u) << sort;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::optional<std::filesystem::path> host =
          dos.HostPath("C:\\QWK\\" + PacketItemName(listing.items[k]));
      ASSERT_TRUE(host) << sort << " " << k;
      EXPECT_EQ(listing.hostNames[k], host->filename().string()) << sort << " " << k;
    }
  }
}

TEST_F(AppTest, DateOrderIsByteOrderOfTheKeyTexts) {
  // 2000-01-01 has an eight-digit key beginning with 1, 1995 a seven-digit
  // one beginning with 8: as texts the later date sorts first.
  File("qwk/NEW.QWK", "2000-01-01 10:00");
  File("qwk/OLD.QWK", "1995-01-01 10:00");
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles dos(std::move(map), tc.clock);
  PacketListing listing = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", "DATE");
  ASSERT_EQ(listing.packetCount, 2);
  EXPECT_EQ(std::to_string(TimeKey(listing.items[0])).size(), 8u);
  EXPECT_EQ(PacketItemName(listing.items[0]), "NEW.QWK");
}

TEST_F(AppTest, ListShowsTheYearDigitsAndKeepsTheDateOrder) {
  Settings();
  File("qwk/LATE.QWK", "2026-12-13 22:05");
  File("qwk/MID.QWK", "2000-01-01 10:00");
  File("qwk/OLD.QWK", "1999-05-01 10:00");
  Esc();
  ASSERT_EQ(Run(), 0);
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles dos(std::move(map), tc.clock);
  const PacketListing listing = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", "DATE");
  ASSERT_EQ(listing.packetCount, 3);
  // The items keep the listing's year characters; the rows show the digits
  // in the items' order.
  const std::map<std::string, std::string> shownDate = {
      {"LATE.QWK", "12-13-26 10:05p"}, {"MID.QWK", "01-01-00 10:00a"}, {"OLD.QWK", "05-01-99 10:00a"}};
  for (int k = 0; k < 3; ++k) {
    const std::string name = PacketItemName(listing.items[static_cast<std::size_t>(k)]);
    EXPECT_EQ(PacketItemName(Shown(7 + k, 5, 13)), name) << k;
    EXPECT_EQ(Shown(7 + k, 5 + 22, 15), shownDate.at(name)) << name;
  }
  EXPECT_EQ(PacketItemName(listing.items[0]), "OLD.QWK");
  EXPECT_EQ(PacketItemName(listing.items[2]), "LATE.QWK");
  EXPECT_EQ(listing.items[2].substr(22, 8), "12-13-<6");
}

TEST(StatusLinePatternTest, ALongPatternKeepsItsEndAfterAMark) {
  const std::string fits = "C:\\" + std::string(22, 'D') + "\\*.q??";  // 31 characters
  ASSERT_EQ(fits.size(), 31u);
  EXPECT_EQ(StatusLinePattern(fits), fits);
  EXPECT_EQ(StatusLinePattern("C:\\QWK\\*.q??"), "C:\\QWK\\*.q??");
  const std::string longer = "Z:\\home\\ann\\mail\\packets\\from-the-boards\\*.q??";
  EXPECT_EQ(StatusLinePattern(longer), "..." + longer.substr(longer.size() - 28));
  EXPECT_EQ(StatusLinePattern(longer).size(), 31u);
}

TEST_F(AppTest, LongPacketDirectoryStopsBeforeTheProgramName) {
  std::filesystem::create_directories(dir.path() / "qwk/packets-from-the-boards/december");
  Settings("QWKDIR=C:\\qwk\\packets-from-the-boards\\december\r\nREPLYDIR=C:\\REP\r\n");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Shown(25, 1, 33), " ...om-the-boards\\december\\*.q?? ");
  EXPECT_EQ(Shown(25, 34, 13), "Tarnwick v1.0");
}

TEST_F(AppTest, DirectoryItemsFollowThePacketsWithTheParentFirst) {
  File("qwk/A.QWK");
  std::filesystem::create_directories(dir.path() / "qwk/ZED");
  std::filesystem::create_directories(dir.path() / "qwk/ARC");
  std::filesystem::create_directories(dir.path() / "qwk/.hidden");
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles dos(std::move(map), tc.clock);
  PacketListing listing = BuildPacketListing(dos, "C:\\QWK\\", "C:\\REP\\", "DATE");
  ASSERT_EQ(listing.items.size(), 4u);
  EXPECT_EQ(listing.directoryCount, 2);
  EXPECT_EQ(listing.items[1], "..              <DIR> above");
  EXPECT_EQ(listing.items[2], "ARC             <DIR>");
  EXPECT_EQ(listing.items[3], "ZED             <DIR>");
  // At the top of a drive there is no parent item.
  PacketListing top = BuildPacketListing(dos, "C:\\", "C:\\REP\\", "DATE");
  for (const std::string& item : top.items) EXPECT_NE(item, std::string(kParentItem));
}

TEST(PacketMenuTopTest, FrameRowFollowsTheItemCount) {
  const int expected[][2] = {{0, 7}, {2, 7}, {3, 6}, {5, 6}, {6, 5}, {7, 4}, {9, 4}, {10, 3}, {12, 3}};
  for (const auto& e : expected) EXPECT_EQ(PacketMenuTop(e[0]), e[1]) << e[0];
}

TEST_F(AppTest, ScreenLayoutCellForCell) {
  Settings();
  File("qwk/NAME1.QWK");
  Esc();
  ASSERT_EQ(Run(), 0);
  struct Cell {
    int row, col;
    std::string text;
    int attr;
  };
  const std::string sep = "\xC3" + std::string(70, '\xC4') + "\xB4";
  const Cell cells[] = {
      {1, 1, "  Please support your favorite BBS by contributing, ask your Sysop for details  ", 0x1F},
      {2, 1, std::string(80, '\xB3'), 0x7F},
      {24, 1, std::string(80, '\xB3'), 0x7F},
      {25, 1, " C:\\QWK\\*.q??", 0x1F},
      {25, 34, "Tarnwick v1.0", 0x1F},
      {25, 58, "(", 0x1F},
      {18, 5, " ", 0x31},
      {18, 6, "\x18 \x19", 0x31},
      {18, 10, "or ", 0x31},
      {18, 13, "F", 0x3E},
      {18, 14, "irst letter to find", 0x31},
      {18, 37, "<", 0x31},
      {18, 38, "Enter", 0x3E},
      {18, 43, "> - Open Packet", 0x31},
      {18, 61, "<", 0x31},
      {18, 62, "Esc", 0x3E},
      {18, 65, "> - Exit", 0x31},
      {19, 4, sep, 0x3F},
      {20, 6, "Alt D - Delete Packet", 0x31},
      {20, 32, "Alt R - Rename Packet", 0x31},
      {20, 57, "Alt L - Shell", 0x31},
      {21, 6, "Alt T - Terminal Pgm ", 0x31},
      {21, 32, "Alt S - Sort (date)", 0x31},
      {21, 57, "Alt C - Configure", 0x31},
      {21, 74, " ", 0x31},
      {23, 6, std::string(1, '\xB3'), 0x08},
      {23, 77, std::string(1, '\xB3'), 0x08},
      {22, 76, std::string(1, '\xB3'), 0x08},
      {22, 31, " ", 0x31},
      {22, 32, "F5", 0x3E},
      {22, 34, " - Read again ", 0x31},
      {8, 54, std::string(22, ' '), 0x31},
      {9, 54, "      Version 1.0     ", 0x31},
      {11, 54, std::string(22, ' '), 0x31},
      {12, 54, " The QWK Mail Reader  ", 0x31},
      {15, 55, std::string(24, '\xB3'), 0x08},
      {5, 78, std::string(1, '\xB3'), 0x08},
      {14, 77, std::string(1, '\xB3'), 0x08},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(Shown(c.row, c.col, static_cast<int>(c.text.size())), c.text) << c.row << "," << c.col;
    for (int k = 0; k < static_cast<int>(c.text.size()); ++k)
      EXPECT_EQ(ShownAttr(c.row, c.col + k), c.attr) << c.row << "," << c.col + k;
  }
  // Frames: the help box rows 17-22 columns 4-75, the logo box rows 4-14
  // columns 53-76, both in 0x3F.
  for (auto [row, col] : {std::pair{17, 4}, {17, 75}, {22, 4}, {22, 75}, {4, 53}, {4, 76}, {14, 53}, {14, 76}})
    EXPECT_EQ(ShownAttr(row, col), 0x3F) << row << "," << col;
  // The logo's own lines fill their 22 cells of rows 5-7, 10 and 13.
  for (int row : {5, 6, 7, 10, 13}) {
    for (int col = 54; col <= 75; ++col) EXPECT_EQ(ShownAttr(row, col), 0x31) << row << "," << col;
    EXPECT_NE(Shown(row, 54, 22), std::string(22, ' '));
  }
  // Free memory in kilobytes, then the clock at column 69.
  EXPECT_NE(Shown(25, 58, 11).find("k)"), std::string::npos);
  EXPECT_EQ(Shown(25, 71, 1), ":");
  EXPECT_EQ(ShownAttr(25, 69), 0x1F);
  // The list: one packet, frame at row 7 column 3 in QWKPOPUP (15 on 4).
  EXPECT_EQ(Shown(8, 5, 9), "NAME1.QWK");
  EXPECT_EQ(ShownAttr(7, 3), 0x4F);
}

TEST_F(AppTest, TwelveItemsPutTheFrameAtRowThree) {
  Settings();
  for (int i = 0; i < 12; ++i) File("qwk/P" + std::to_string(10 + i) + ".QWK");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(static_cast<unsigned char>(Shown(3, 3, 1)[0]), 0xC9);
  EXPECT_EQ(Shown(4, 5, 7), "P10.QWK");
}

// "~" and "$HOME" at the start of a path setting are the home directory; a
// directory setting that is not there is said on the list.
TEST_F(AppTest, HomeInPathSettingsAndMissingDirectoriesAreSaid) {
  File("userhome/qwk/MINE.QWK");
  std::filesystem::create_directories(dir.path() / "userhome/rep");
  const std::string userHome = (dir.path() / "userhome").string();
  ScopedEnv home("HOME", userHome);
  Settings("QWKDIR=~/qwk\r\nREPLYDIR=$HOME/rep\r\n");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown("MINE.QWK"));
  EXPECT_FALSE(EverShown(24, "does not exist"));

  Settings("QWKDIR=~/gone\r\nREPLYDIR=$HOME/rep\r\n");
  tc.term.screens.clear();
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown(24, "QWKDIR " + userHome + "/gone\\ does not exist.")) << ShownRow(24);
}

TEST_F(AppTest, PresentDirectoriesAreNotMentioned) {
  Settings();
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(EverShown(24, "does not exist"));
}

// Packets show the host's own names: a long one takes the blanks before its
// size and is cut with "..." only where even that is too short.
TEST_F(AppTest, PacketsShowTheirHostNames) {
  Settings();
  File("qwk/enigma-large.qwk");
  File("qwk/enigma-small.qwk");
  File("qwk/a-really-long-packet-name-here.qwk");
  File("qwk/PLAIN.QWK");
  Esc();
  ASSERT_EQ(Run(), 0);
  for (const char* name : {"enigma-large.qwk ", "enigma-small.qwk ", "a-really-long-pa... ", "PLAIN.QWK "})
    EXPECT_TRUE(EverShown(name)) << name;
  EXPECT_FALSE(EverShown("~1"));
  // The size still stands in its place.
  bool sized = false;
  for (int row = 1; row <= 25; ++row)
    if (ShownRow(row).find("enigma-large.qwk    2 ") != std::string::npos) sized = true;
  EXPECT_TRUE(sized);
}

TEST_F(AppTest, EscEndsWithTheScreenClearedAndTheClockOff) {
  Settings();
  Esc();
  ASSERT_EQ(Run(), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(tc.con.screen().RowText(row), std::string(80, ' '));
  EXPECT_EQ(tc.con.screen().At(25, 69).attr, 0x07);
  EXPECT_FALSE(tc.con.StatusClockRunning());
}

TEST_F(AppTest, DirectoriesAreEnteredAndLeft) {
  Settings();
  File("qwk/A.QWK");
  File("qwk/IN/B.QWK");
  // Items: A.QWK, "..", IN. Down twice and Enter enters IN; there the items
  // are B.QWK and ".."; Down and Enter goes back up.
  Alt(0);  // nothing: just a poll
  tc.term.Scan(scan::kDown, 0.2).Scan(scan::kDown, 0.2).Key("\r", 0.2);
  tc.term.Wait(0.5).Scan(scan::kDown, 0.2).Key("\r", 0.2);
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown(25, "C:\\QWK\\IN\\*.q??"));
  EXPECT_TRUE(EverShown("B.QWK"));
  EXPECT_EQ(app->state.settings.qwkDir, "C:\\QWK\\");
  EXPECT_EQ(ShownRow(25).substr(1, 12), "C:\\QWK\\*.q??");
}

TEST_F(AppTest, ParentOfTheTopDirectoryKeepsTheDrive) {
  Settings();
  // Items: "..", then C:\ lists HOME, QWK and REP.
  Key("\r");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(app->state.settings.qwkDir, "C:\\");
  EXPECT_EQ(ShownRow(25).substr(1, 8), "C:\\*.q??");
  EXPECT_TRUE(EverShown("qwk             <DIR>"));
}

TEST_F(AppTest, ChoosingAPacketHandsItToTheOpening) {
  Settings();
  File("qwk/A.QWK", "1993-01-01 10:00");
  File("qwk/B.QWK", "1993-01-02 10:00");
  tc.term.Scan(scan::kDown, 0.2).Key("\r", 0.2);
  Make();
  ASSERT_EQ(StartUp(*app), Next::PacketList);
  ASSERT_EQ(ShowPacketList(*app), Next::OpenPacket);
  EXPECT_EQ(app->state.packetFileName, "B.QWK");
  EXPECT_EQ(app->state.packetItem.substr(0, 13), "B.QWK        ");
  EXPECT_EQ(app->state.packetItem.substr(22, 15), "01-02-93 10:00a");
}

TEST_F(AppTest, AllFilesListsNamesWithoutExtensionThatNoKeyActsOn) {
  Settings();
  File("home/allfiles");
  File("qwk/README");
  // With README highlighted no key acts, not even Esc; ".." is below it.
  Alt(scan::kAltD);
  Key("\r");
  Key("\x1b");
  tc.term.Scan(scan::kDown, 0.2);
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Shown(8, 5, 6), "README");
  EXPECT_EQ(Shown(25, 2, 10), "C:\\QWK\\*.*");
  EXPECT_FALSE(EverShown("Delete this Packet?"));
  EXPECT_TRUE(Exists("qwk/README"));
}

// A double click whose four reports arrive in one read opens the packet: the
// look at the help lines between the menu's steps takes none of them.
TEST_F(AppTest, DoubleClickOnAPacketOpensIt) {
  Settings();
  File("qwk/A.QWK", "2024-05-02 10:00", "This is not an archive.");
  tc.term.Mouse(8, 8, 1, 0.3).Mouse(8, 8, 0).Mouse(8, 8, 1).Mouse(8, 8, 0);
  for (int k = 0; k < 4; ++k) Key("z");  // past the notices; nothing in the list
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown("There was a problem with this packet."));
}

TEST_F(AppTest, HelpLineClicksRunTheirCommands) {
  Settings();
  File("qwk/A.QWK");
  Click(21, 40);  // Sort
  Key("\x1b");                    // leaves the sort question
  Click(20, 10);  // Delete
  Key("\r");                      // keeps the packet
  Click(21, 60);  // Configure: no configuration program here
  Key(" ");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown("Sort by Date or Name (D/N) ?"));
  EXPECT_TRUE(EverShown("Delete this Packet?"));
  EXPECT_TRUE(EverShown("The supplied .CFG does not exist! Can not"));  // the box breaks the line
  EXPECT_TRUE(Exists("qwk/A.QWK"));
}

}  // namespace
}  // namespace tw::test
