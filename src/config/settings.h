#pragma once
// The program-wide settings read from the settings file, with their defaults.
#include <string>
#include <string_view>

namespace tw {

struct ColourPair {
  int fg = 0;
  int bg = 0;
};

// Attribute bytes made from the colour pairs after reading.
struct SettingAttributes {
  int status = 0, msg = 0, hdr = 0, box = 0, boxText = 0, qwkPopup = 0, helpPopup = 0,
      ndxPopup = 0, tagPopup = 0, confItem = 0, confHilite = 0, replyBox = 0, replyBoxTxt = 0,
      menuBg = 0;
};

struct Settings {
  std::string qwkDir = "c:\\";
  std::string replyDir = "c:\\";
  std::string workDrive = "c:";
  std::string quoteChar = ">";
  std::string editor = "edit";
  std::string saveName = "tarnwick.sav";
  std::string beep = "YES";
  std::string qwkSort = "DATE";
  std::string formFeed = "YES";
  std::string messageSort = "SUBJECT";
  std::string autoRoute = "NO";
  std::string tagType = "STICKY";
  ColourPair highlite{14, 1};
  ColourPair hdr{15, 3};
  ColourPair msg{15, 1};
  ColourPair more{11, 1};
  ColourPair status{15, 3};
  ColourPair box{11, 5};
  ColourPair boxText{0, 5};
  ColourPair qwkPopup{15, 4};
  ColourPair helpPopup{15, 2};
  ColourPair ndxPopup{15, 3};
  ColourPair tagPopup{0, 2};
  ColourPair confItem{15, 1};
  ColourPair confHilite{0, 7};
  ColourPair replyBox{15, 3};
  ColourPair replyBoxTxt{15, 4};
  int bgChar = 179;
  ColourPair menuBg{15, 7};
  std::string quoteType = "ALL";
  std::string hdrInReply = "NO";
  std::string addRe = "YES";  // "Re: " before a reply's subject that has none
  std::string archive = "PKZIP -k";
  std::string unarchive = "PKUNZIP -o";
  // The widest the message text is wrapped; 0: the window's width.
  std::string wrapWidth = "0";

  SettingAttributes attr;

  bool BeepOn() const { return !beep.empty() && beep[0] == 'Y'; }
  bool FormFeedOn() const { return !formFeed.empty() && formFeed[0] == 'Y'; }
  bool AutoRouteOn() const { return !autoRoute.empty() && autoRoute[0] == 'Y'; }
  bool HeaderInReply() const { return !hdrInReply.empty() && hdrInReply[0] == 'Y'; }
  bool AddReOn() const { return !addRe.empty() && addRe[0] == 'Y'; }
  bool SortBySubject() const { return messageSort.compare(0, 3, "SUB") == 0; }
  bool SortPacketsByDate() const { return qwkSort == "DATE"; }
  // The width the message text wraps at in a window of windowWidth columns.
  int TextWidth(int windowWidth) const;
};

// Applies one line of a settings file: KEY=VALUE, the key before the first
// "=", the value after the last "=" at or before column 40. Lines that set
// nothing are ignored.
void ApplySettingsLine(Settings& settings, std::string_view line);
// The key (upper case) and the value (case as written) that a line gives,
// both trimmed, as ApplySettingsLine takes them; false for a line with no "=".
bool SplitSettingsLine(std::string_view line, std::string& key, std::string& value);
// Makes the attribute bytes from the colour pairs.
void MakeSettingAttributes(Settings& settings);
// Every line of a settings file's text, then the attributes.
void ApplySettingsText(Settings& settings, std::string_view text);

// A path setting with "~" or "$HOME" at its start (alone or before "/" or
// "\\") made to start with home instead; any other value as it is. An empty
// home changes nothing.
std::string ExpandHomePrefix(std::string_view value, std::string_view home);
// The same with the HOME of the environment.
std::string ExpandHomePrefix(std::string_view value);

// A number as the settings file gives it: leading blanks skipped, an
// optional sign, digits and a fraction, rounded to the nearest integer; 0
// when there are no digits.
int SettingNumber(std::string_view text);

}  // namespace tw
