/*
 * Runs the settings editor's one screen: a scrolling list of every setting key with the document's
 * value, its default and a sample, an info box for the highlighted key, and a status line.
 * RunConfigScreen loops over keys and mouse clicks. Each handled input rereads the colours from
 * the document and redraws everything, so edits show at once in the screen's own colours. Change
 * picks the editor by the key's kind: the palette, a menu of choices, or typed text checked by
 * SetDocumentValue. Save makes any new directories before writing, and View carries the highlight,
 * the scroll top and the parsed colours between drawings.
 */
#include "setup/config_screen.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "config/program_name.h"
#include "config/settings_file.h"
#include "terminal/screen.h"
#include "text/strings.h"
#include "setup/colour_picker.h"
#include "ui/msg_box.h"
#include "ui/popup_colours.h"
#include "ui/text_in.h"
#include "ui/list_screen.h"

namespace tw {

namespace {
constexpr int kCtrlC = 3;
}  // namespace

namespace {

// The list has 16 rows, from row 4 to row 19, and scrolls when there are more keys.
constexpr int kRows = kConfigLastRow - kConfigFirstRow + 1;
// Item line widths add up to 1 + 15 + 36 + 2 + 15 + 1 = 70 columns starting at column 2, which
// puts the sample at column 72.
constexpr int kKeyCol = 3;
constexpr int kValueCol = 18;
constexpr int kValueWidth = 36;
constexpr int kDefaultCol = 56;
constexpr int kDefaultWidth = 15;
constexpr int kSampleCol = 72;
constexpr int kInfoRow = 22;
constexpr int kDetailRow = 23;
constexpr int kTextMax = 200;

// The screen's state between two drawings.
struct View {
  int current = 0;  // index into SettingKeys()
  int top = 0;      // first key shown
  Settings settings;  // the document as the program would read it, for the colours
  MsgBoxState msgBox;
  PopupColours popup;
};

// Text longer than width keeps width - 1 characters and ends in the marker; shorter text is padded
// with spaces. Every result is exactly width long: "abcdefg" at width 5 gives "abcd" plus the
// marker.
std::string Fit(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) {
    text.resize(static_cast<std::size_t>(width - 1));
    text += '\xAF';  // », the value goes on
  }
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

const SettingKey& KeyAt(int index) { return SettingKeys()[static_cast<std::size_t>(index)]; }
int KeyCount() { return static_cast<int>(SettingKeys().size()); }

void ReadColours(View& view, const SettingsDocument& doc) {
  // Starting from default Settings means a colour key absent from the document draws in its
  // default colour.
  view.settings = Settings{};
  ApplySettingsText(view.settings, SettingsFileText(doc.lines));
  view.popup = PopupColours{view.settings.attr.box, view.settings.attr.boxText, 0x70};
}

int PairAttribute(const Settings& s, const SettingKey& key) {
  // key.pair selects which ColourPair member of Settings the key sets.
  const ColourPair& pair = s.*(key.pair);
  return MakeAttribute(pair.fg, pair.bg);
}

// Where a directory setting is on this machine, and whether it is there.
std::string DirectoryNote(DosFiles& files, const std::string& value) {
  std::string dir = ExpandHomePrefix(value);
  // A lone "/" or "\" is kept. An empty value stands for the root, and an empty value or one
  // ending in ':' counts as present without a lookup.
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  auto host = files.HostPath(dir.empty() ? std::string("\\") : dir);
  bool exists = dir.empty() || dir.back() == ':' || files.CountDirs(dir) > 0;
  files.SetDosError(0);
  if (!host) return "Not on any drive of this machine";
  std::string where = host->string();
  const std::string state = exists ? "" : " (missing)";
  // The end of a long path says most.
  const std::size_t room = 70 - state.size();
  // Example: when nothing is missing, room is 70, so an 80-character path becomes "..." followed
  // by its last 67 characters, 70 in all.
  if (where.size() > room) where = "..." + where.substr(where.size() - room + 3);
  return "Folder " + where + state;
}

void DrawItem(Console& con, const SettingsDocument& doc, const View& view, int index) {
  // Keys scrolled out of the list's rows are not drawn.
  const int row = kConfigFirstRow + index - view.top;
  if (row < kConfigFirstRow || row > kConfigLastRow) return;
  const SettingKey& key = KeyAt(index);
  const int attr = index == view.current ? view.settings.attr.confHilite : view.settings.attr.confItem;
  std::string line = " " + Fit(std::string(key.key), kValueCol - kKeyCol) +
                     Fit(DocumentValue(doc, key), kValueWidth) + "  " +
                     Fit(DefaultValue(key), kDefaultWidth) + " ";
  con.PrintAt(Fit(line, kSampleCol - 2), row, 2, attr);
  std::string sample(7, ' ');
  int sampleAttr = attr;
  // Colour keys show " Sample" in their own pair. Number keys show the bgChar character, centred
  // in the seven columns.
  if (key.kind == SettingKind::Colour) {
    sample = " Sample";
    sampleAttr = PairAttribute(view.settings, key);
  } else if (key.kind == SettingKind::Number) {
    sample = std::string(3, ' ') + static_cast<char>(view.settings.bgChar & 0xFF) + "   ";
  }
  con.PrintAt(sample, row, kSampleCol, sampleAttr);
  con.PrintAt(" ", row, kSampleCol + 7, attr);
}

void DrawInfo(Console& con, DosFiles& files, const SettingsDocument& doc, const View& view) {
  const SettingKey& key = KeyAt(view.current);
  const int attr = view.settings.attr.boxText;
  con.PrintAt(Fit(" " + std::string(key.help), 78), kInfoRow, 2, attr);
  std::string detail;
  switch (key.kind) {
    case SettingKind::Directory:
      detail = DirectoryNote(files, DocumentValue(doc, key));
      break;
    case SettingKind::Drive: {
      auto host = files.HostPath(DocumentValue(doc, key) + "\\");
      files.SetDosError(0);
      detail = host ? "Drive folder " + host->string() : "That drive is not mapped";
      break;
    }
    case SettingKind::Colour:
      detail = key.foreground ? "Foreground 0-15; Enter shows the palette"
                              : "Background 0-7; Enter shows the palette";
      break;
    case SettingKind::Number:
      detail = "A character code 0-255 (code page 437)";
      break;
    case SettingKind::Text:
      detail = key.choices.empty() ? "Free text" : "One of: " + std::string(key.choices);
      // Choices are stored separated by '|' and shown with spaces between them.
      std::replace(detail.begin(), detail.end(), '|', ' ');
      break;
  }
  con.PrintAt(Fit(" " + detail, 78), kDetailRow, 2, attr);
}

void DrawScreen(Console& con, DosFiles& files, const SettingsDocument& doc, const View& view) {
  const Settings& s = view.settings;
  // Drawing order: a bgChar fill on rows 1 to 24, the framed list on rows 2 to 20 with its header
  // on row 3, the framed info box on rows 21 to 24, then the status line on row 25.
  const std::string fill(80, static_cast<char>(s.bgChar & 0xFF));
  for (int row = 1; row <= 24; ++row) con.PrintAt(fill, row, 1, s.attr.menuBg);
  con.ClearRect(2, 1, 20, 80, s.attr.confItem);
  con.DrawFrame(2, 1, 20, 80, 1, s.attr.box);
  std::string title = doc.path.string();
  // Long paths keep their last 67 characters behind "...", 70 in all.
  if (title.size() > 70) title = "..." + title.substr(title.size() - 67);
  con.PrintAt(" " + title + " ", 2, 4, s.attr.box);
  const std::string head = " " + Fit("Key", kValueCol - kKeyCol) + Fit("Value", kValueWidth) + "  " +
                           Fit("Default", kDefaultWidth) + " ";
  con.PrintAt(Fit(head, kSampleCol - 2) + " Sample ", 3, 2, s.attr.boxText);
  con.ClearRect(21, 1, 24, 80, s.attr.boxText);
  con.DrawFrame(21, 1, 24, 80, 1, s.attr.box);
  for (int i = view.top; i < std::min(KeyCount(), view.top + kRows); ++i) DrawItem(con, doc, view, i);
  DrawInfo(con, files, doc, view);
  std::string status = " " + ProgramTitle() + " setup   Enter Change  D Default  F2 Save  Esc Leave";
  con.PrintAt(Fit(status, 80), 25, 1, s.attr.status);
}

void ShowMessage(Console& con, View& view, const std::string& text) {
  con.Locate(10, 1);
  MsgBox(con, view.msgBox, text, 50, view.popup);
  con.WaitKey();
  MsgBox(con, view.msgBox, "", 50, view.popup);
}

// A Y/N question in a box; 'Y', 'N' or 0 after Esc.
int Ask(Console& con, View& view, const std::string& text) {
  con.Locate(10, 1);
  MsgBox(con, view.msgBox, text + " (Y/N)", 50, view.popup);
  int key = 0;
  // Any other key asks again. Enter counts as Y, and Esc returns 0.
  for (;;) {
    std::string answer = "Y";
    con.AskYesNo(answer, "", key, view.popup.text, view.popup.text, con.CursorRow() - 1, 64);
    if (key == 'Y' || key == 'N' || key == kEnter || key == kEscape) break;
  }
  MsgBox(con, view.msgBox, "", 50, view.popup);
  if (key == kEnter) return 'Y';
  return key == kEscape ? 0 : key;
}

// Free text typed into a box; false after Esc.
bool TypeValue(Console& con, const View& view, const SettingKey& key, std::string& text) {
  const int attr = view.settings.attr.replyBox;
  SavedArea saved;
  con.SaveRect(11, 5, 14, 76, saved);
  con.ClearRect(11, 5, 14, 76, attr);
  con.DrawFrame(11, 5, 14, 76, 1, attr);
  con.PrintAt(" " + std::string(key.key) + " ", 11, 8, attr);
  con.PrintAt("Enter keeps, Alt-C clears, Esc cancels", 14, 36, attr);
  con.Locate(12, 7, true);
  int exit = 0;
  ScrollingTextIn(con, text, 68, kTextMax, false, exit, view.settings.attr.replyBoxTxt);
  con.Locate(std::nullopt, std::nullopt, false);
  con.RestoreRect(11, 5, 14, 76, saved);
  // Only kFieldCancel counts as cancelled; any other exit code keeps the typed text.
  return exit != kFieldCancel;
}

// One of the key's fixed values from a menu; false after Esc.
bool ChooseValue(Console& con, View& view, const SettingKey& key, std::string& value) {
  std::vector<std::string> items = SettingChoices(key);
  int current = 1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == AsciiUpperCopy(value)) current = static_cast<int>(i) + 1;
  // The menu opens one row below the highlighted key, capped at 24 - items - 2: with 3 items, it
  // starts at row 19 at most.
  const int row = std::min(kConfigFirstRow + view.current - view.top + 1, 24 - static_cast<int>(items.size()) - 2);
  ListScreen menu(con, items, {row, kValueCol + 1, 16, 24, {}, 0}, view.popup);
  const int n = menu.Run(current, {});
  con.MouseShow();
  // Only Enter or Space with an item selected counts as a choice.
  if ((n != kEnter && n != kSpace) || current < 1) return false;
  value = items[static_cast<std::size_t>(current) - 1];
  return true;
}

void OfferToCreate(Console& con, DosFiles& files, View& view, const std::string& value) {
  // "~" and "$HOME" are read as the home directory, here as in the program.
  std::string dir = ExpandHomePrefix(value);
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  // This is the same presence test as DirectoryNote, so nothing is asked for a directory that is
  // already there.
  if (dir.empty() || dir.back() == ':' || files.CountDirs(dir) > 0) {
    files.SetDosError(0);
    return;
  }
  files.SetDosError(0);
  if (Ask(con, view, "The directory " + value + " does not exist. Create it?") != 'Y') return;
  auto host = files.HostPath(dir);
  std::error_code error;
  // The error_code form reports failure without throwing. A value with no host folder takes the
  // same failure message.
  if (host) std::filesystem::create_directories(*host, error);
  files.SetDosError(0);
  if (!host || error) ShowMessage(con, view, "Could not create " + value + ".");
}

// Colour keys go to the palette and keys with fixed choices go to a menu; each writes only when
// something is picked. Every other kind is typed. When SetDocumentValue refuses a value, its
// message is shown and the box reopens with the text as typed, until the value is accepted or the
// box is cancelled.
void Change(Console& con, DosFiles& files, SettingsDocument& doc, View& view) {
  const SettingKey& key = KeyAt(view.current);
  std::string value = DocumentValue(doc, key);
  std::string message;
  switch (key.kind) {
    case SettingKind::Colour: {
      const ColourPair& pair = view.settings.*(key.pair);
      int picked = PickColour(con, key.foreground, key.foreground ? pair.fg : pair.bg, pair.fg, pair.bg,
                              view.settings.attr.box);
      if (picked >= 0) SetDocumentValue(doc, key, std::to_string(picked), message);
      return;
    }
    case SettingKind::Text:
      if (!key.choices.empty()) {
        if (ChooseValue(con, view, key, value)) SetDocumentValue(doc, key, value, message);
        return;
      }
      break;
    default:
      break;
  }
  for (;;) {
    if (!TypeValue(con, view, key, value)) return;
    if (SetDocumentValue(doc, key, value, message)) break;
    ShowMessage(con, view, message);
  }
  // A directory is offered for creation only after its value has been accepted.
  if (key.kind == SettingKind::Directory) OfferToCreate(con, files, view, TrimText(value));
}

// The directories a new file sets up are made when it is first saved.
void MakeNewDirectories(DosFiles& files, const SettingsDocument& doc) {
  for (const SettingKey& key : SettingKeys()) {
    if (key.kind != SettingKind::Directory) continue;
    std::string dir = DocumentValue(doc, key);
    // Only directories still holding the new-file values are made, and the value's last character
    // is dropped before the lookup.
    if (dir != kNewPacketDirectory && dir != kNewReplyDirectory) continue;
    dir.pop_back();
    if (files.CountDirs(dir) == 0) {
      files.SetDosError(0);
      if (auto host = files.HostPath(dir)) {
        std::error_code ignored;
        std::filesystem::create_directories(*host, ignored);
      }
    }
    files.SetDosError(0);
  }
}

bool Save(Console& con, DosFiles& files, SettingsDocument& doc, View& view) {
  if (!doc.existed) MakeNewDirectories(files, doc);
  // A failure's text is shown and the screen stays open, with doc.changed still set.
  if (auto failed = SaveSettingsDocument(doc)) {
    ShowMessage(con, view, *failed);
    return false;
  }
  return true;
}

void Move(View& view, int to) {
  // Keeps current within the key list and moves top so that current stays on screen: with 16 rows,
  // top 0 and current 16, top becomes 1.
  view.current = std::clamp(to, 0, KeyCount() - 1);
  if (view.current < view.top) view.top = view.current;
  if (view.current >= view.top + kRows) view.top = view.current - kRows + 1;
}

}  // namespace

ConfigEnd RunConfigScreen(Console& con, DosFiles& files, SettingsDocument& doc) {
  View view;
  ReadColours(view, doc);
  con.MouseShow();
  int lastButtons = 0;
  bool redraw = true;
  for (;;) {
    if (redraw) {
      ReadColours(view, doc);
      DrawScreen(con, files, doc, view);
      redraw = false;
    }
    std::string key = con.ReadKey();
    if (key.empty()) {
      int row = 0, col = 0, buttons = 0;
      con.MouseState(row, col, buttons);
      const bool pressed = (buttons & 1) != 0 && (lastButtons & 1) == 0;
      lastButtons = buttons;
      // Only fresh presses on the list's rows count; clicks elsewhere are dropped.
      if (!pressed || row < kConfigFirstRow || row > kConfigLastRow) continue;
      const int index = view.top + row - kConfigFirstRow;
      if (index >= KeyCount()) continue;
      // A click on the highlighted key changes it; elsewhere it highlights.
      if (index == view.current) {
        // Change starts only after the button is released, and lastButtons is cleared to match.
        con.WaitForButtonsUp();
        lastButtons = 0;
        Change(con, files, doc, view);
      } else {
        view.current = index;
      }
      redraw = true;
      continue;
    }
    const int k = KeyNumber(key);
    // Every handled key redraws the screen; the default case turns this off.
    redraw = true;
    switch (k) {
      case -72: Move(view, view.current - 1); break;
      case -80: Move(view, view.current + 1); break;
      case -73: Move(view, view.current - kRows); break;
      case -81: Move(view, view.current + kRows); break;
      case -71: Move(view, 0); break;
      case -79: Move(view, KeyCount() - 1); break;
      case kEnter: Change(con, files, doc, view); break;
      case 'd':
      case 'D': {
        std::string message;
        // A refusal's message is not shown here.
        SetDocumentValue(doc, KeyAt(view.current), DefaultValue(KeyAt(view.current)), message);
        break;
      }
      case -60:
        if (Save(con, files, doc, view)) return ConfigEnd::Saved;
        break;
      case kCtrlC:
        // The user breaks off: nothing is saved.
        return ConfigEnd::LeftUnsaved;
      // Leaving asks only when the document has changed. Esc at the question, or a failed save,
      // stays on the screen.
      case kEscape: {
        if (!doc.changed) return ConfigEnd::LeftUnsaved;
        const int answer = Ask(con, view, "Save the changes?");
        if (answer == 'N') return ConfigEnd::LeftUnsaved;
        if (answer == 'Y' && Save(con, files, doc, view)) return ConfigEnd::Saved;
        break;
      }
      default:
        redraw = false;
        break;
    }
  }
}

}  // namespace tw
