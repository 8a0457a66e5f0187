#include "app/packet_list.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "app/packet_commands.h"
#include "text/strings.h"
#include "ui/memory_report.h"
#include "ui/status_line.h"
#include "ui/vert_menu.h"

namespace tw {

namespace {

constexpr int kHelpFrameAttr = 0x3F;
constexpr int kHelpTextAttr = 0x31;
constexpr int kHelpKeyAttr = 0x3E;
constexpr int kMenuWidth = 42;
constexpr int kMenuRowLimit = 14;
constexpr int kProgramColumn = 34;  // the program's name on row 25
constexpr int kMissingDirectoryAttr = 0x4F;  // bright white on red
// " F5 - Read again " on the help box's bottom edge.
constexpr int kRereadRow = 22;
constexpr int kRereadColumn = 31;
constexpr int kRereadWidth = 17;

// The logo box's own lines, 22 columns each: a framed name and two banners.
std::string LogoEdge(unsigned char left, unsigned char right) {
  return "  " + std::string(1, static_cast<char>(left)) + std::string(17, '\xCD') +
         std::string(1, static_cast<char>(right)) + " ";
}
const std::string kLogoTop = LogoEdge(0xC9, 0xBB);
const std::string kLogoName = "  \xBA T A R N W I C K \xBA ";
const std::string kLogoBottom = LogoEdge(0xC8, 0xBC);
constexpr std::string_view kBannerOne = "  ~ read it offline ~ ";
constexpr std::string_view kBannerTwo = "  for Unix terminals  ";

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The help box keeps to the bottom of a taller screen, by this many rows.
int HelpShift(const Console& con) { return con.Rows() - kScreenRows; }

void DrawHelpBox(Console& con, const std::string& sortMode) {
  const int d = HelpShift(con);
  con.DrawFrame(17 + d, 4, 22 + d, 75, 1, kHelpFrameAttr);
  con.PaintRect(23 + d, 6, 23 + d, 77, kShadowAttribute);
  con.PaintRect(18 + d, 76, 22 + d, 77, kShadowAttribute);
  for (int row = 18; row <= 21; ++row) con.PrintAt(std::string(70, ' '), row + d, 5, kHelpTextAttr);
  con.PrintAt("\xC3" + std::string(70, '\xC4') + "\xB4", 19 + d, 4, kHelpFrameAttr);
  con.PrintAt("\x18 \x19", 18 + d, 6, kHelpTextAttr);
  con.PrintAt("or  irst letter to find", 18 + d, 10, kHelpTextAttr);
  con.PrintAt("F", 18 + d, 13, kHelpKeyAttr);
  con.PrintAt("<     > - Open Packet", 18 + d, 37, kHelpTextAttr);
  con.PrintAt("Enter", 18 + d, 38, kHelpKeyAttr);
  con.PrintAt("<   > - Exit", 18 + d, 61, kHelpTextAttr);
  con.PrintAt("Esc", 18 + d, 62, kHelpKeyAttr);
  con.PrintAt("Alt D - Delete Packet", 20 + d, 6, kHelpTextAttr);
  con.PrintAt("Alt R - Rename Packet", 20 + d, 32, kHelpTextAttr);
  con.PrintAt("Alt L - Shell", 20 + d, 57, kHelpTextAttr);
  con.PrintAt("Alt T - Terminal Pgm ", 21 + d, 6, kHelpTextAttr);
  con.PrintAt(sortMode == "DATE" ? "Alt S - Sort (date)" : "Alt S - Sort (name)", 21 + d, 32,
              kHelpTextAttr);
  con.PrintAt("Alt C - Configure", 21 + d, 57, kHelpTextAttr);
  // Packets come in while the list is up: F5 lists the directories again.
  con.PrintAt(" F5 - Read again ", kRereadRow + d, kRereadColumn, kHelpTextAttr);
  con.PrintAt("F5", kRereadRow + d, kRereadColumn + 1, kHelpKeyAttr);
}

// Whether a directory setting names a directory that is there.
bool DirectoryThere(DosFiles& files, std::string_view setting) {
  std::string dir(setting);
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':') dir.pop_back();
  const std::optional<std::filesystem::path> host = files.HostPath(dir.empty() ? std::string("\\") : dir);
  files.SetDosError(0);
  std::error_code error;
  return host && std::filesystem::is_directory(*host, error);
}

// A packet or reply directory that is not there is said on the row above the
// status line, so that
// an empty list is never a riddle.
void DrawMissingDirectories(Console& con, DosFiles& files, const Settings& settings) {
  std::string notice;
  if (!DirectoryThere(files, settings.qwkDir)) notice = "QWKDIR " + settings.qwkDir + " does not exist.";
  if (!DirectoryThere(files, settings.replyDir))
    notice += (notice.empty() ? "" : " ") + std::string("REPLYDIR ") + settings.replyDir + " does not exist.";
  if (notice.empty()) return;
  notice = " " + notice + " ";
  if (notice.size() > 78) notice = notice.substr(0, 74) + "... ";
  con.PrintAt(notice, con.Rows() - 1, 2, kMissingDirectoryAttr);
}

void DrawLogoBox(Console& con) {
  con.DrawFrame(4, 53, 14, 76, 1, kHelpFrameAttr);
  const std::string lines[] = {kLogoTop,
                               kLogoName,
                               kLogoBottom,
                               std::string(22, ' '),
                               "      Version " + std::string(kProgramVersion) + "     ",
                               std::string(kBannerOne),
                               std::string(22, ' '),
                               " The QWK Mail Reader  ",
                               std::string(kBannerTwo)};
  int row = 5;
  for (const std::string& line : lines) con.PrintAt(line, row++, 54, kHelpTextAttr);
  con.PaintRect(15, 55, 15, 78, kShadowAttribute);
  con.PaintRect(5, 77, 14, 78, kShadowAttribute);
}

// The names of the REP packets in replyDir as the listing shows them, upper
// case.
std::unordered_set<std::string> RepNames(DosFiles& files, std::string_view replyDir) {
  std::unordered_set<std::string> names;
  for (const std::string& name : files.MatchingNames(std::string(replyDir) + "*.REP", false))
    names.insert(AsciiUpperCopy(TrimText(name)));
  return names;
}

// Packet items of the pattern, REP marks added, in the list's order, and
// their host names in the same order.
std::vector<std::string> PacketItems(DosFiles& files, std::vector<std::string> items,
                                     std::vector<std::string> listed, std::string_view replyDir,
                                     std::string_view sortMode, std::vector<std::string>& hostNames) {
  hostNames.clear();
  if (items.empty()) return {};
  // Item names are unique in their directory: the sort below keeps no
  // order of its own for the host names, so they are found again by name.
  std::unordered_map<std::string, std::string> hostOf;
  hostOf.reserve(items.size());
  for (std::size_t k = 0; k < items.size() && k < listed.size(); ++k)
    hostOf.emplace(PacketItemName(items[k]), std::move(listed[k]));
  // The reply directory is listed once, not looked up once a packet.
  const std::unordered_set<std::string> reps = RepNames(files, replyDir);
  for (std::string& item : items) {
    std::size_t dot = item.find('.');
    if (dot == std::string::npos) continue;
    if (reps.contains(AsciiUpperCopy(item.substr(0, dot)) + ".REP")) item += "  REP";
  }
  if (sortMode == "DATE") {
    for (std::string& item : items) item = std::to_string(TimeKey(item)) + "*" + item;
    SortStrings(items, false);
    for (std::string& item : items) item.erase(0, item.find('*') + 1);
  } else {
    SortStrings(items, false);
  }
  hostNames.reserve(items.size());
  for (const std::string& item : items) {
    auto at = hostOf.find(PacketItemName(item));
    hostNames.push_back(at != hostOf.end() ? at->second : std::string());
  }
  return items;
}

// The directory items of qwkDir from its subdirectories' names.
std::vector<std::string> DirectoryItems(std::vector<std::string> names, std::string_view qwkDir, int& count) {
  count = static_cast<int>(names.size());
  SortStrings(names, false);
  std::vector<std::string> items;
  if (!IsRootDirectory(qwkDir)) items.emplace_back(kParentItem);
  for (const std::string& name : names) items.push_back(Padded(TrimRight(name), 16) + "<DIR>");
  return items;
}

// A listing line with its name column holding name: the column takes the
// blanks in front of the size too, and a name longer than that is cut with
// "..." at its end.
std::string WithHostName(const std::string& line, const std::string& name) {
  constexpr std::size_t kNameColumn = 13;  // the name and the blank after it
  constexpr std::size_t kSizeEnd = 21;     // the size's last cell, from 0
  if (line.size() <= kSizeEnd || name.empty()) return line;
  std::size_t room = kNameColumn - 1;
  while (room + 1 < kSizeEnd && line[room + 1] == ' ') ++room;
  std::string shownName = name;
  for (char& c : shownName)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (shownName.size() > room) shownName = shownName.substr(0, room - 3) + "...";
  shownName.resize(room + 1, ' ');
  return shownName + line.substr(room + 1);
}

enum class MenuResult { Rebuild, OpenPacket, Restart, End };

// QWKDIR of the parent directory: everything up to the separator before the
// last name. At the top level the drive (or the host root) is kept, so that
// going up never leaves the packets' drive.
void EnterParent(ProgramState& state) {
  std::string& dir = state.settings.qwkDir;
  std::size_t first = dir.find_first_of("\\/");
  std::size_t last = dir.size() >= 2 ? dir.find_last_of("\\/", dir.size() - 2) : std::string::npos;
  if (first == std::string::npos || last == std::string::npos || last <= first) {
    if (first != std::string::npos) dir.resize(first + 1);
    state.listSelection = state.parentSelection;
  } else {
    dir.resize(last + 1);
  }
}

// Opens the highlighted item: a directory changes QWKDIR, a packet is
// handed to the opening.
MenuResult OpenItem(App& app, const PacketListing& listing) {
  ProgramState& state = app.state;
  const std::string& item = listing.items[static_cast<std::size_t>(state.listSelection) - 1];
  if (state.listSelection > listing.packetCount) {
    std::string name = TrimRight(std::string_view(item).substr(0, 13));
    if (name == "..") {
      EnterParent(state);
    } else {
      state.settings.qwkDir += name + "\\";
      state.parentSelection = state.listSelection;
      state.listSelection = 0;
    }
    return MenuResult::Rebuild;
  }
  state.packetItem = item;
  return MenuResult::OpenPacket;
}

// Runs the one command the key or a click on a help line asks for.
ListAction Dispatch(App& app, const PacketListing& listing, int key, MenuMode& menuMode) {
  if (key == -scan::kAltD) return DeletePacket(app, listing);
  if (key == -scan::kAltC) return Configure(app);
  if (key == -scan::kAltT && TerminalProgramExists()) return RunTerminal(app);
  if (key == -scan::kAltS) return SortPackets(app);
  if (key == -scan::kAltR) return RenamePacket(app, listing);
  if (key == kEscape) return EndProgram(app);
  if (key == -scan::kAltL) return RunShell(app);
  if (key == -scan::kF5) return ListAction::Rebuild;

  // The state the menu has just looked at: taking the next change here
  // would hide it (the release of a click) from the menu.
  int row = 0, col = 0, buttons = 0;
  app.con.LastMouseState(row, col, buttons);
  if (buttons != 1) return ListAction::Continue;
  const int d = HelpShift(app.con);
  auto in = [&](int r, int left, int right) { return row == r + d && col >= left && col <= right; };
  auto released = [&](ListAction action) {
    // A held button must not run the command again on the next poll.
    int r = 0, c = 0, b = 0;
    do app.con.MouseState(r, c, b);
    while (b != 0);
    return action;
  };
  if (in(18, 36, 58)) {
    menuMode = kMenuFinished;
    return ListAction::Continue;
  }
  if (in(20, 5, 28)) return DeletePacket(app, listing);
  if (in(20, 29, 55)) return released(RenamePacket(app, listing));
  if (in(20, 56, 74)) return released(RunShell(app));
  if (in(21, 5, 28)) return TerminalProgramExists() ? released(RunTerminal(app)) : ListAction::Continue;
  if (in(21, 29, 55)) return released(SortPackets(app));
  if (in(21, 56, 74)) return released(Configure(app));
  if (in(kRereadRow, kRereadColumn, kRereadColumn + kRereadWidth - 1)) return released(ListAction::Rebuild);
  return ListAction::Continue;
}

MenuResult RunPacketMenu(App& app, PacketListing& listing) {
  ProgramState& state = app.state;
  Console& con = app.con;
  state.popupColours.frame = state.settings.attr.qwkPopup;
  state.popupColours.text = state.settings.attr.qwkPopup;
  const int top = PacketMenuTop(listing.packetCount + listing.directoryCount);
  const int itemCount = static_cast<int>(listing.items.size());

  // The menu shows the dates with their year digits; the items themselves
  // keep the listing's year characters, which the date order and the
  // opening's age comparison read.
  std::vector<std::string> shown;
  shown.reserve(listing.items.size());
  for (const std::string& item : listing.items) shown.push_back(ShownListingLine(item));
  // Packets show their host names, not the short aliases the items carry.
  for (int k = 0; k < listing.packetCount && k < itemCount; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (at < listing.hostNames.size()) shown[at] = WithHostName(shown[at], listing.hostNames[at]);
  }

  VertMenuState menu;
  MenuMode menuMode = kMenuOpen;
  const std::uint64_t sizeSeen = con.SizeChanges();
  for (;;) {
    // The screen took a new size: the list is drawn again for it, on the
    // same packet.
    if (con.SizeChanges() != sizeSeen) {
      --state.listSelection;
      return MenuResult::Rebuild;
    }
    con.Locate(top, 3, false);
    con.MouseShow();
    std::string key;
    // A taller screen lists more packets above the help box.
    int rowLimit = kMenuRowLimit + HelpShift(con);
    VertMenu(con, menu, shown, state.listSelection, kMenuWidth, rowLimit, key, menuMode,
             state.popupColours);
    con.MouseHide();
    con.Locate(top, 3, false);

    if (state.listSelection >= 1 && state.listSelection <= listing.packetCount) {
      const std::string& item = listing.items[static_cast<std::size_t>(state.listSelection) - 1];
      std::string name = PacketItemName(item);
      // Only a name with an extension can be a packet ("allfiles" lists others).
      if (name.find('.') == std::string::npos) {
        menuMode = kMenuContinue;
        continue;
      }
      state.packetFileName = name;
    }

    switch (Dispatch(app, listing, KeyNumber(key), menuMode)) {
      case ListAction::Continue:
        break;
      case ListAction::Rebuild:
        return MenuResult::Rebuild;
      case ListAction::Restart:
        return MenuResult::Restart;
      case ListAction::End:
        return MenuResult::End;
    }

    if (menuMode == kMenuFinished) {
      if (state.listSelection < 1 || state.listSelection > itemCount) {
        menuMode = kMenuContinue;  // an empty list has nothing to open
        continue;
      }
      std::string none;
      int rowLimit = kMenuRowLimit;
      MenuMode closeMode = kMenuClose;
      VertMenu(con, menu, shown, state.listSelection, kMenuWidth, rowLimit, none, closeMode,
               state.popupColours);
      return OpenItem(app, listing);
    }
  }
}

}  // namespace

std::int32_t TimeKey(std::string_view listingLine) {
  std::string line = Padded(std::string(listingLine.substr(0, 37)), 37);
  std::int32_t days = DateToDays(std::string_view(line).substr(22, 8));
  std::int32_t minutes = TimeToSeconds(line.substr(31, 5) + ":00") / 60;
  char marker = AsciiUpper(line[36]);
  bool twelve = line.compare(31, 2, "12") == 0;
  if (marker == 'A' && twelve) minutes -= 720;
  if (marker == 'P') {
    minutes += 720;
    if (twelve) minutes -= 720;
  }
  return days * 1440 + minutes;
}

bool IsRootDirectory(std::string_view qwkDir) {
  std::size_t first = qwkDir.find_first_of("\\/");
  return first != std::string_view::npos && first + 1 == qwkDir.size();
}

std::string PacketItemName(std::string_view item) {
  return std::string(item.substr(0, item.find(' ')));
}

PacketListing BuildPacketListing(DosFiles& files, std::string_view qwkDir,
                                 std::string_view replyDir, std::string_view sortMode) {
  PacketListing listing;
  bool allFiles = files.FileExists("allfiles");
  listing.pattern = std::string(qwkDir) + (allFiles ? "*.*" : "*.q??");
  // The packets and the subdirectories from one reading of the directory.
  std::vector<std::string> hostNames, directoryNames;
  std::vector<std::string> lines = files.FileListingAndDirectories(listing.pattern, hostNames, directoryNames);
  listing.items = PacketItems(files, std::move(lines), std::move(hostNames), replyDir, sortMode, listing.hostNames);
  listing.packetCount = static_cast<int>(listing.items.size());
  std::vector<std::string> dirs = DirectoryItems(std::move(directoryNames), qwkDir, listing.directoryCount);
  listing.items.insert(listing.items.end(), dirs.begin(), dirs.end());
  // The listing's failures only mean an empty or missing directory.
  files.SetDosError(0);
  return listing;
}

void DrawPacketListScreen(App& app, std::string_view pattern) {
  Console& con = app.con;
  const Settings& settings = app.state.settings;
  std::string background(static_cast<std::size_t>(con.Cols()), static_cast<char>(settings.bgChar));
  for (int row = 2; row < con.Rows(); ++row) con.PrintAt(background, row, 1, settings.attr.menuBg);
  std::string top = "  Please support your favorite BBS by contributing, ask your Sysop for details  ";
  top.resize(std::max(top.size(), static_cast<std::size_t>(con.Cols())), ' ');
  con.PrintAt(top, 1, 1, kStatusLineAttr);
  DrawStatusLine(con, StatusLinePattern(pattern), ProgramTitle(), kProgramColumn, kStatusLineAttr);
  DrawHelpBox(con, app.state.packetSortMode);
  DrawLogoBox(con);
}

std::string StatusLinePattern(std::string_view pattern) {
  // Row 25 holds the pattern from column 2 up to the blank before the
  // program's name.
  constexpr std::size_t kRoom = kProgramColumn - 3;
  constexpr std::string_view kMark = "...";
  if (pattern.size() <= kRoom) return std::string(pattern);
  return std::string(kMark) + std::string(pattern.substr(pattern.size() - (kRoom - kMark.size())));
}

int PacketMenuTop(int itemCount) {
  if (itemCount <= 2) return 7;
  if (itemCount <= 5) return 6;
  if (itemCount == 6) return 5;
  if (itemCount <= 9) return 4;
  return 3;
}

Next ShowPacketList(App& app) {
  for (;;) {
    ProgramState& state = app.state;
    bool allFiles = app.files.FileExists("allfiles");
    app.files.SetDosError(0);
    DrawPacketListScreen(app, state.settings.qwkDir + (allFiles ? "*.*" : "*.q??"));
    DrawMissingDirectories(app.con, app.files, state.settings);
    PacketListing listing = BuildPacketListing(app.files, state.settings.qwkDir,
                                               state.settings.replyDir, state.packetSortMode);
    ++state.listSelection;
    switch (RunPacketMenu(app, listing)) {
      case MenuResult::Rebuild:
        continue;
      case MenuResult::OpenPacket:
        return Next::OpenPacket;
      case MenuResult::Restart:
        return Next::Restart;
      case MenuResult::End:
        return Next::End;
    }
  }
}

}  // namespace tw
