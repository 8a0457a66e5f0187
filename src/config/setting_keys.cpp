/*
 * Lists the settings file's keys in one table and answers questions about it: the whole list, the
 * entry for a name, a key's allowed choices and a key's current value as text. Each entry reaches
 * its value through a pointer to a Settings member. Code can therefore read or write a setting
 * from the entry alone, without naming fields. The settings reader pairs FindSettingKey with these
 * pointers both to apply a line and to put back a default.
 */
#include "config/setting_keys.h"

#include "text/strings.h"

namespace tw {

namespace {

using K = SettingKind;
using S = Settings;

// Shared choices of the yes/no keys; SettingChoices splits it into YES and NO.
constexpr std::string_view kYesNo = "YES|NO";
constexpr std::string_view kColour = {};

// Text, Directory and Drive entries point at a string member and leave the pair null. Colour
// entries come in FG/BG rows that point at the same ColourPair member, and the fifth field picks
// fg (true) or bg (false). BGCHAR has neither pointer; its value lives in settings.bgChar and is
// reached by kind. Choices are bar-separated words. Names must be upper case to be found, and
// unique, since lookup returns the first match.
const SettingKey kKeys[] = {
    {"QWKDIR", K::Directory, &S::qwkDir, nullptr, true, true, {}, "Directory that holds the QWK packets"},
    {"REPLYDIR", K::Directory, &S::replyDir, nullptr, true, true, {}, "Directory where the REP packets are made"},
    {"WORKDRIVE", K::Drive, &S::workDrive, nullptr, true, true, {}, "Drive for the work directory of an open packet"},
    {"QUOTECHAR", K::Text, &S::quoteChar, nullptr, true, false, {}, "Characters put before each quoted line"},
    {"EDITOR", K::Text, &S::editor, nullptr, true, true, {},
     "Reply editor; \"edit\" means $VISUAL, else $EDITOR, else edit or vi"},
    {"SAVENAME", K::Text, &S::saveName, nullptr, true, true, {}, "File that saved messages are added to"},
    {"BEEP", K::Text, &S::beep, nullptr, true, false, kYesNo, "Sound the bell on messages and questions"},
    {"QWKSORT", K::Text, &S::qwkSort, nullptr, true, false, "DATE|NAME", "Order of the packet list"},
    {"FORMFEED", K::Text, &S::formFeed, nullptr, true, false, kYesNo, "Send a form feed after a printed message"},
    {"MESSAGESORT", K::Text, &S::messageSort, nullptr, true, false, "SUBJECT|NUMBER",
     "Order of the messages in a conference"},
    {"AUTOROUTE", K::Text, &S::autoRoute, nullptr, true, false, kYesNo,
     "Route a reply to the conference it answers without asking"},
    {"TAGTYPE", K::Text, &S::tagType, nullptr, true, false, "STICKY|SEQUENTIAL|RANDOM|NONE",
     "How a tag line is chosen for a reply"},
    {"HIGHLITEFG", K::Colour, nullptr, &S::highlite, true, false, kColour, "Highlighted text, foreground"},
    {"HIGHLITEBG", K::Colour, nullptr, &S::highlite, false, false, kColour, "Highlighted text, background"},
    {"HDRFG", K::Colour, nullptr, &S::hdr, true, false, kColour, "Message header, foreground"},
    {"HDRBG", K::Colour, nullptr, &S::hdr, false, false, kColour, "Message header, background"},
    {"MSGFG", K::Colour, nullptr, &S::msg, true, false, kColour, "Message text, foreground"},
    {"MSGBG", K::Colour, nullptr, &S::msg, false, false, kColour, "Message text, background"},
    {"MOREFG", K::Colour, nullptr, &S::more, true, false, kColour, "More-text marker, foreground"},
    {"MOREBG", K::Colour, nullptr, &S::more, false, false, kColour, "More-text marker, background"},
    {"STATUSFG", K::Colour, nullptr, &S::status, true, false, kColour, "Status line, foreground"},
    {"STATUSBG", K::Colour, nullptr, &S::status, false, false, kColour, "Status line, background"},
    {"BOXFG", K::Colour, nullptr, &S::box, true, false, kColour, "Boxes, foreground"},
    {"BOXBG", K::Colour, nullptr, &S::box, false, false, kColour, "Boxes, background"},
    {"BOXTEXTFG", K::Colour, nullptr, &S::boxText, true, false, kColour, "Text in boxes, foreground"},
    {"BOXTEXTBG", K::Colour, nullptr, &S::boxText, false, false, kColour, "Text in boxes, background"},
    {"QWKPOPUPFG", K::Colour, nullptr, &S::qwkPopup, true, false, kColour, "Packet list menu, foreground"},
    {"QWKPOPUPBG", K::Colour, nullptr, &S::qwkPopup, false, false, kColour, "Packet list menu, background"},
    {"HELPPOPUPFG", K::Colour, nullptr, &S::helpPopup, true, false, kColour, "Help windows, foreground"},
    {"HELPPOPUPBG", K::Colour, nullptr, &S::helpPopup, false, false, kColour, "Help windows, background"},
    {"NDXPOPUPFG", K::Colour, nullptr, &S::ndxPopup, true, false, kColour, "Message index, foreground"},
    {"NDXPOPUPBG", K::Colour, nullptr, &S::ndxPopup, false, false, kColour, "Message index, background"},
    {"TAGPOPUPFG", K::Colour, nullptr, &S::tagPopup, true, false, kColour, "Tag line list, foreground"},
    {"TAGPOPUPBG", K::Colour, nullptr, &S::tagPopup, false, false, kColour, "Tag line list, background"},
    {"CONFITEMFG", K::Colour, nullptr, &S::confItem, true, false, kColour, "Conference list, foreground"},
    {"CONFITEMBG", K::Colour, nullptr, &S::confItem, false, false, kColour, "Conference list, background"},
    {"CONFHILITEFG", K::Colour, nullptr, &S::confHilite, true, false, kColour,
     "Conference list bar, foreground"},
    {"CONFHILITEBG", K::Colour, nullptr, &S::confHilite, false, false, kColour,
     "Conference list bar, background"},
    {"REPLYBOXFG", K::Colour, nullptr, &S::replyBox, true, false, kColour, "Reply header box, foreground"},
    {"REPLYBOXBG", K::Colour, nullptr, &S::replyBox, false, false, kColour, "Reply header box, background"},
    {"REPLYBOXTXTFG", K::Colour, nullptr, &S::replyBoxTxt, true, false, kColour,
     "Reply header fields, foreground"},
    {"REPLYBOXTXTBG", K::Colour, nullptr, &S::replyBoxTxt, false, false, kColour,
     "Reply header fields, background"},
    {"BGCHAR", K::Number, nullptr, nullptr, true, false, {}, "Character (0-255) that fills the background"},
    {"MENUBGFG", K::Colour, nullptr, &S::menuBg, true, false, kColour, "Background pattern, foreground"},
    {"MENUBGBG", K::Colour, nullptr, &S::menuBg, false, false, kColour, "Background pattern, background"},
    {"QUOTETYPE", K::Text, &S::quoteType, nullptr, true, false, "ALL|PARAGRAPH|FIRST|GAP|NONE",
     "How a reply quotes the message it answers"},
    {"HDRINREPLY", K::Text, &S::hdrInReply, nullptr, true, false, kYesNo,
     "Put the original message's header into a reply"},
    {"ARCHIVE", K::Text, &S::archive, nullptr, true, true, {},
     "Command that packs a REP packet (PKZIP: the built-in engine)"},
    {"UNARCHIVE", K::Text, &S::unarchive, nullptr, true, true, {},
     "Command that unpacks a QWK packet (PKUNZIP: the built-in engine)"},
    {"ADDRE", K::Text, &S::addRe, nullptr, true, false, kYesNo,
     "Put \"Re: \" before the subject of a reply when it has none"},
    {"WRAPWIDTH", K::Text, &S::wrapWidth, nullptr, true, false, {},
     "Widest column the message text wraps at (0: the window's width)"},
};

}  // namespace

// The whole table in its order. The span stays valid for the run because the table is a static
// array.
std::span<const SettingKey> SettingKeys() { return kKeys; }

// Lookup is a linear scan over the table after trimming and upper-casing the name, so " beep "
// finds BEEP. An unknown name gives nullptr, which callers must check.
const SettingKey* FindSettingKey(std::string_view key) {
  std::string upper = AsciiUpperCopy(TrimText(key));
  for (const SettingKey& k : kKeys)
    if (k.key == upper) return &k;
  return nullptr;
}

// Splits at each bar. For "YES|NO": bar is 3, so YES is kept and the rest becomes NO; no bar
// follows, so NO is kept and the loop ends. Empty choices give an empty list, "A|" gives only A,
// and "|A" gives an empty choice and then A.
std::vector<std::string> SettingChoices(const SettingKey& key) {
  std::vector<std::string> out;
  std::string_view rest = key.choices;
  while (!rest.empty()) {
    std::size_t bar = rest.find('|');
    out.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return out;
}

// Gives the value in the form a settings line holds it, read through the entry's member pointers.
std::string SettingValueText(const Settings& settings, const SettingKey& key) {
  switch (key.kind) {
    case SettingKind::Text:
    case SettingKind::Directory:
    case SettingKind::Drive:
      // Relies on the table giving every Text, Directory and Drive entry a non-null string
      // pointer.
      return settings.*(key.text);
    case SettingKind::Colour: {
      const ColourPair& pair = settings.*(key.pair);
      // The flag picks the half of the pair, so HDRBG shows hdr.bg in decimal, for example "1".
      return std::to_string(key.foreground ? pair.fg : pair.bg);
    }
    case SettingKind::Number:
      return std::to_string(settings.bgChar);
  }
  // Reached only for a kind outside the enumerators listed above; the value is then empty text.
  return {};
}

}  // namespace tw
