#include "config/settings.h"

#include <cmath>
#include <cstdlib>

#include "console/screen.h"
#include "console/strings.h"

namespace tw {

namespace {

bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

enum class Kind { Text, Directory, Drive, Colour, Number };

struct KeyEntry {
  std::string_view key;
  Kind kind;
  // Exactly one of these is used, by kind.
  std::string Settings::*text = nullptr;
  ColourPair Settings::*pair = nullptr;
  bool foreground = true;
  // Commands, file names and paths keep the case the user wrote: Unix
  // program names, options, file and directory names are case-sensitive
  // (look-up still finds a path written in another case).
  bool keepCase = false;
};

// In the order in which a line's key is compared.
const KeyEntry kKeys[] = {
    {"QWKDIR", Kind::Directory, &Settings::qwkDir, nullptr, true, true},
    {"REPLYDIR", Kind::Directory, &Settings::replyDir, nullptr, true, true},
    {"WORKDRIVE", Kind::Drive, &Settings::workDrive, nullptr, true, true},
    {"QUOTECHAR", Kind::Text, &Settings::quoteChar},
    {"EDITOR", Kind::Text, &Settings::editor, nullptr, true, true},
    {"SAVENAME", Kind::Text, &Settings::saveName, nullptr, true, true},
    {"BEEP", Kind::Text, &Settings::beep},
    {"QWKSORT", Kind::Text, &Settings::qwkSort},
    {"FORMFEED", Kind::Text, &Settings::formFeed},
    {"MESSAGESORT", Kind::Text, &Settings::messageSort},
    {"AUTOROUTE", Kind::Text, &Settings::autoRoute},
    {"TAGTYPE", Kind::Text, &Settings::tagType},
    {"HIGHLITEFG", Kind::Colour, nullptr, &Settings::highlite, true},
    {"HIGHLITEBG", Kind::Colour, nullptr, &Settings::highlite, false},
    {"HDRFG", Kind::Colour, nullptr, &Settings::hdr, true},
    {"HDRBG", Kind::Colour, nullptr, &Settings::hdr, false},
    {"MSGFG", Kind::Colour, nullptr, &Settings::msg, true},
    {"MSGBG", Kind::Colour, nullptr, &Settings::msg, false},
    {"MOREFG", Kind::Colour, nullptr, &Settings::more, true},
    {"MOREBG", Kind::Colour, nullptr, &Settings::more, false},
    {"STATUSFG", Kind::Colour, nullptr, &Settings::status, true},
    {"STATUSBG", Kind::Colour, nullptr, &Settings::status, false},
    {"BOXFG", Kind::Colour, nullptr, &Settings::box, true},
    {"BOXBG", Kind::Colour, nullptr, &Settings::box, false},
    {"BOXTEXTFG", Kind::Colour, nullptr, &Settings::boxText, true},
    {"BOXTEXTBG", Kind::Colour, nullptr, &Settings::boxText, false},
    {"QWKPOPUPFG", Kind::Colour, nullptr, &Settings::qwkPopup, true},
    {"QWKPOPUPBG", Kind::Colour, nullptr, &Settings::qwkPopup, false},
    {"HELPPOPUPFG", Kind::Colour, nullptr, &Settings::helpPopup, true},
    {"HELPPOPUPBG", Kind::Colour, nullptr, &Settings::helpPopup, false},
    {"NDXPOPUPFG", Kind::Colour, nullptr, &Settings::ndxPopup, true},
    {"NDXPOPUPBG", Kind::Colour, nullptr, &Settings::ndxPopup, false},
    {"TAGPOPUPFG", Kind::Colour, nullptr, &Settings::tagPopup, true},
    {"TAGPOPUPBG", Kind::Colour, nullptr, &Settings::tagPopup, false},
    {"CONFITEMFG", Kind::Colour, nullptr, &Settings::confItem, true},
    {"CONFITEMBG", Kind::Colour, nullptr, &Settings::confItem, false},
    {"CONFHILITEFG", Kind::Colour, nullptr, &Settings::confHilite, true},
    {"CONFHILITEBG", Kind::Colour, nullptr, &Settings::confHilite, false},
    {"REPLYBOXFG", Kind::Colour, nullptr, &Settings::replyBox, true},
    {"REPLYBOXBG", Kind::Colour, nullptr, &Settings::replyBox, false},
    {"REPLYBOXTXTFG", Kind::Colour, nullptr, &Settings::replyBoxTxt, true},
    {"REPLYBOXTXTBG", Kind::Colour, nullptr, &Settings::replyBoxTxt, false},
    {"BGCHAR", Kind::Number},
    {"MENUBGFG", Kind::Colour, nullptr, &Settings::menuBg, true},
    {"MENUBGBG", Kind::Colour, nullptr, &Settings::menuBg, false},
    {"QUOTETYPE", Kind::Text, &Settings::quoteType},
    {"HDRINREPLY", Kind::Text, &Settings::hdrInReply},
    {"ARCHIVE", Kind::Text, &Settings::archive, nullptr, true, true},
    {"UNARCHIVE", Kind::Text, &Settings::unarchive, nullptr, true, true},
};

}  // namespace

int SettingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  double v = std::strtod(number.c_str(), nullptr);
  // Keep absurd values inside int; they only make odd colours.
  v = std::fmax(std::fmin(v, 2147483647.0), -2147483648.0);
  return static_cast<int>(std::nearbyint(v));
}

void ApplySettingsLine(Settings& settings, std::string_view line) {
  if (line.empty()) return;
  std::size_t firstEq = line.find('=');
  if (firstEq == std::string_view::npos) return;  // not a setting
  std::string key = AsciiUpperCopy(TrimText(line.substr(0, firstEq)));
  int lastEq = FindLast(40, line, "=");
  std::string_view raw = lastEq > 0 ? line.substr(static_cast<std::size_t>(lastEq)) : line;
  std::string trimmed = TrimText(raw);
  if (trimmed.empty()) return;
  for (const KeyEntry& k : kKeys) {
    if (k.key != key) continue;
    std::string value = k.keepCase ? trimmed : AsciiUpperCopy(trimmed);
    switch (k.kind) {
      case Kind::Text:
        settings.*(k.text) = value;
        break;
      case Kind::Directory:
        if (!EndsWithSeparator(value)) value += '\\';
        settings.*(k.text) = value;
        break;
      case Kind::Drive:
        if (value.back() != ':') value += ':';
        settings.*(k.text) = value;
        break;
      case Kind::Colour: {
        ColourPair& pair = settings.*(k.pair);
        (k.foreground ? pair.fg : pair.bg) = SettingNumber(value);
        break;
      }
      case Kind::Number:
        settings.bgChar = SettingNumber(value);
        break;
    }
    return;
  }
}

void MakeSettingAttributes(Settings& s) {
  auto make = [](const ColourPair& p) { return MakeAttribute(p.fg, p.bg); };
  SettingAttributes& a = s.attr;
  a.status = make(s.status);
  a.msg = make(s.msg);
  a.hdr = make(s.hdr);
  a.box = make(s.box);
  a.boxText = make(s.boxText);
  a.helpPopup = make(s.helpPopup);
  a.ndxPopup = make(s.ndxPopup);
  a.tagPopup = make(s.tagPopup);
  a.confItem = make(s.confItem);
  a.confHilite = make(s.confHilite);
  a.replyBox = make(s.replyBox);
  a.replyBoxTxt = make(s.replyBoxTxt);
  a.menuBg = make(s.menuBg);
  // Plain arithmetic, as the packet list menu has always combined it; kept
  // to a byte so that odd values cannot make an attribute out of range.
  a.qwkPopup = (s.qwkPopup.bg * 16 + s.qwkPopup.fg) & 0xFF;
}

void ApplySettingsText(Settings& settings, std::string_view text) {
  // Lines end at CR, LF or CR LF.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    ApplySettingsLine(settings, text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  MakeSettingAttributes(settings);
}

}  // namespace tw
