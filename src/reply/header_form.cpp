// The header form: one window, its fields visited in order, each able to
// step back to the one before. Field by field the values go into the
// composing state; the form is accepted at "Everything Ok? ".
#include "reply/header_form.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/strings.h"
#include "qwk/message_header.h"
#include "reply/attach_window.h"
#include "reply/pick_list.h"
#include "reply/tagline_list.h"
#include "ui/text_in.h"
#include "ui/vert_menu.h"

namespace tw {

namespace {

constexpr int kFormWindow = 1;
constexpr int kFieldWidth = 25;
// To and Subject take this many characters: the longest that today's
// boards carry in QWKE lines and HEADERS.DAT for a reply.
constexpr int kLongFieldLength = 71;
// The conference number field takes every number a header holds (to 65535);
// the name follows it, up to the frame at column 76.
constexpr int kConferenceWidth = 5;
constexpr int kConferenceCol = 58;
constexpr int kConferenceNameCol = kConferenceCol + kConferenceWidth + 1;
constexpr int kConferenceNameWidth = 12;
constexpr int kLargestConference = 65535;
// The attached file's name shows from column 61 up to the frame.
constexpr int kAttachCol = 61;
constexpr int kAttachShown = 15;
constexpr std::string_view kPickHint = "F2 for Pick List";
constexpr std::string_view kConferenceHint = "[ F2 for list of conferences ]";
constexpr std::string_view kAcceptHint = "[ F10 accepts as it stands ]";
constexpr int kHintWidth = 16;
constexpr int kBorderHintWidth = 30;

enum class Field { To = 1, Subject, Private, Route, Header, Conference, Attachment, Tagline, Confirm, Done, Cancel };

// Whole-field padding of a 25-character header field.
std::string Padded(std::string_view text, std::size_t width) { return PadField(text, width); }

// To and Subject as the form holds them: padded to the header's field when
// they fit it, otherwise whole, trailing blanks dropped.
std::string FormField(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  const std::string_view kept = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  if (kept.size() <= static_cast<std::size_t>(kFieldWidth)) return Padded(text, kFieldWidth);
  return std::string(kept.substr(0, static_cast<std::size_t>(kLongFieldLength)));
}

std::string ConferenceNumberText(int number) { return std::to_string(number); }

class Form {
 public:
  Form(PacketContext& ctx, ComposeState& state, const TaglineDraw& draw)
      : ctx_(ctx), con_(ctx.con), state_(state), draw_(draw),
        boxAttr_(ctx.settings.attr.replyBox), fieldAttr_(ctx.settings.attr.replyBoxTxt),
        hintAttr_(ctx.settings.attr.replyBox & 0xF0) {}

  bool Run() {
    MessageHeader& header = state_.header;
    startConference_ = header.conferenceNumber;
    startConferenceName_ = state_.conferenceName;
    if (state_.mode == ComposeMode::EditReply) header.from = header.to;
    // A new message nobody is named for goes to everybody.
    if (state_.mode == ComposeMode::NewMessage && TrimText(header.from).empty()) header.from = "All";
    header.from = FormField(header.from);
    header.subject = FormField(header.subject);
    std::string& pvt = ctx_.memory.pvtAnswer;
    switch (header.status) {
      case ' ': case '-': pvt = "N"; break;
      case '+': case '*': case '$': case '#': case '!': case '^': case '%': pvt = "Y"; break;
      default: if (pvt != "Y" && pvt != "N") pvt = "N";
    }
    ctx_.windows.Window(con_, kFormWindow, WindowManager::kOpen, 8, 5, 16, 76, boxAttr_);
    DrawLayout();

    Field field = Field::To;
    while (field != Field::Done && field != Field::Cancel) {
      switch (field) {
        case Field::To: field = EditTo(); break;
        case Field::Subject: field = EditSubject(); break;
        case Field::Private: field = AskPrivate(); break;
        case Field::Route: field = AskRoute(); break;
        case Field::Header: field = AskHeader(); break;
        case Field::Conference: field = EditConference(); break;
        case Field::Attachment: field = AskAttachment(); break;
        case Field::Tagline: field = ChooseTaglineStep(); break;
        case Field::Confirm: field = Confirm(); break;
        default: field = Field::Cancel;
      }
    }
    ctx_.windows.Window(con_, kFormWindow, WindowManager::kClose, 0, 0, 0, 0, 0);
    return field == Field::Done;
  }

 private:
  std::string FirstLetter(std::string_view text) const {
    return text.empty() ? std::string(" ") : std::string(1, AsciiUpper(text[0]));
  }

  void DrawLayout() {
    const MessageHeader& header = state_.header;
    con_.PrintAt("Alt-C to clear field \xFE Alt-R to restore field", 9, 19, hintAttr_);
    DrawTo();
    con_.PrintAt("Pvt : " + ctx_.memory.pvtAnswer, 10, 45, boxAttr_);
    con_.PrintAt("Route : " + FirstLetter(ctx_.settings.autoRoute), 10, 55, boxAttr_);
    con_.PrintAt("Hdr : " + FirstLetter(ctx_.settings.hdrInReply), 10, 67, boxAttr_);
    DrawSubject();
    DrawConference(ConferenceNumberText(header.conferenceNumber));
    con_.PrintAt("Attached File : ", 12, 45, boxAttr_);
    DrawAttachment();
    con_.PrintAt("Tagline :", 13, 8, boxAttr_);
    con_.PrintAt("Everything Ok? ", 15, 33, boxAttr_);
    DrawBottomBorder(false);
  }

  // A longer value shows its first 25 characters outside its field.
  void DrawTo() { con_.PrintAt("To      : " + state_.header.from.substr(0, static_cast<std::size_t>(kFieldWidth)), 10, 8, boxAttr_); }
  void DrawSubject() {
    con_.PrintAt("Subject : " + state_.header.subject.substr(0, static_cast<std::size_t>(kFieldWidth)), 11, 8, boxAttr_);
  }

  void DrawConference(const std::string& numberText) {
    con_.PrintAt("Conference : " + Padded(numberText, kConferenceWidth + 1), 11, 45, boxAttr_);
    con_.PrintAt(Padded(state_.conferenceName, kConferenceNameWidth), 11, kConferenceNameCol, boxAttr_);
  }

  void DrawAttachment() {
    const std::string name = AsciiUpperCopy(state_.attachment.name);
    con_.PrintAt(Padded(name, kAttachShown), 12, kAttachCol, boxAttr_);
  }

  void DrawBottomBorder(bool hint) {
    if (hint) {
      con_.PrintAt(kConferenceHint, 16, 26, hintAttr_);
    } else {
      con_.PrintAt(std::string(kBorderHintWidth, '\xCD'), 16, 26, boxAttr_);
      con_.PrintAt(kAcceptHint, 16, 26, hintAttr_);
    }
  }

  // To or Subject at row, column 18: up to kLongFieldLength characters
  // scrolling inside the field's 25 columns; returns how the user left it.
  // A value that fits the header's field is padded to it as before.
  int EditText(std::string& text, int row, bool upperCase) {
    con_.Locate(row, 18, true);
    int exit = kFieldNext;
    ScrollingTextIn(con_, text, kFieldWidth, kLongFieldLength, upperCase, exit, fieldAttr_);
    text = FormField(text);
    return exit;
  }

  // A one-key answer; the key that ended it comes back.
  int Ask(std::string& answer, std::string_view prompt, int row, int col) {
    int key = 0;
    con_.AskYesNo(answer, prompt, key, boxAttr_, fieldAttr_, row, col);
    return key;
  }

  static bool IsUp(int key) { return key == -scan::kUp; }

  Field EditTo() {
    const bool pickFile = ctx_.files.FileExists(std::string(kPickListFile));
    ctx_.files.SetDosError(0);
    con_.PrintAt(pickFile ? std::string(kPickHint) : std::string(kHintWidth, ' '), 12, 23, hintAttr_);
    MessageHeader& header = state_.header;
    state_.quoteName = header.from;
    // The name keeps the case the user typed; only the 128-byte header's
    // copy is upper-cased when the reply is stored.
    const int exit = EditText(header.from, 10, false);
    if (exit == kFieldCancel) return Field::Cancel;
    if (exit == kFieldBack) return Field::To;
    if (exit == kFieldAccept) {
      DrawTo();
      return AcceptAsItStands();
    }
    if (exit == kFieldSpecial) {
      // Long names go into the list and come back whole.
      const std::optional<std::string> picked =
          PickList(ctx_, PickNames{state_.quoteName, header.from, FormField(header.to)});
      if (picked) header.from = FormField(*picked);
    }
    DrawTo();
    return Field::Subject;
  }

  Field EditSubject() {
    con_.PrintAt(std::string(kHintWidth, ' '), 12, 23, boxAttr_);
    const int exit = EditText(state_.header.subject, 11, false);
    if (exit == kFieldCancel) return Field::Cancel;
    if (exit == kFieldBack) return Field::To;
    DrawSubject();
    if (exit == kFieldAccept) return AcceptAsItStands();
    return Field::Private;
  }

  // F10: every field after this one taken as Enter would take it (private
  // as last answered, route and header as set, the conference as it is, no
  // attached file, the tagline the list would start on), without asking.
  // from: the first field not yet answered.
  Field AcceptAsItStands(Field from = Field::Private) {
    if (from <= Field::Private) state_.header.status = ctx_.memory.pvtAnswer == "Y" ? '+' : ' ';
    if (from <= Field::Route) state_.routeFlag = ctx_.settings.AutoRouteOn() ? "YES" : "NO";
    if (from <= Field::Tagline) state_.taglineText = PreselectedTagline(ctx_, draw_);
    return Field::Done;
  }
  static bool IsAccept(int key) { return key == -scan::kF10; }

  Field AskPrivate() {
    std::string& pvt = ctx_.memory.pvtAnswer;
    const int key = Ask(pvt, "Pvt : ", 10, 45);
    if (IsUp(key)) return Field::Subject;
    if (key == kEscape) return Field::Cancel;
    state_.header.status = pvt == "Y" ? '+' : ' ';
    if (IsAccept(key)) return AcceptAsItStands(Field::Route);
    return Field::Route;
  }

  Field AskRoute() {
    std::string answer = ctx_.settings.AutoRouteOn() ? "Y" : "N";
    const int key = Ask(answer, "Route : ", 10, 55);
    if (IsUp(key)) return Field::Private;
    if (key == kEscape) return Field::Cancel;
    state_.routeFlag = answer == "Y" ? "YES" : "NO";
    if (IsAccept(key)) return AcceptAsItStands(Field::Header);
    return Field::Header;
  }

  Field AskHeader() {
    std::string answer = ctx_.settings.HeaderInReply() ? "Y" : "N";
    const int key = Ask(answer, "Hdr : ", 10, 67);
    if (IsUp(key)) return Field::Route;
    if (key == kEscape) return Field::Cancel;
    ctx_.settings.hdrInReply = answer == "Y" ? "YES" : "NO";
    if (IsAccept(key)) return AcceptAsItStands(Field::Conference);
    return Field::Conference;
  }

  // The conference list over the table's names; the number chosen, or
  // nullopt for Esc.
  std::optional<int> ChooseConference(int current) {
    const ConferenceTable& table = ctx_.packet.data.control.conferenceTable;
    std::vector<std::string> items = table.conferenceNames;
    const std::vector<std::string> names = items;  // the menu may rewrite an item
    const auto at = std::find(table.conferenceNumbers.begin(), table.conferenceNumbers.end(), current);
    int chosen = at == table.conferenceNumbers.end() ? 1 : static_cast<int>(at - table.conferenceNumbers.begin()) + 1;
    PopupColours colours = ctx_.popupColours;
    colours.frame = ctx_.settings.attr.ndxPopup;
    colours.text = ctx_.settings.attr.ndxPopup;
    VertMenuState menu;
    int rowLimit = 22;
    std::string key;
    MenuMode mode = kMenuModal;
    con_.Locate(6, 12, false);
    con_.MouseShow();
    VertMenu(con_, menu, items, chosen, 13, rowLimit, key, mode, colours);
    con_.MouseHide();
    if (KeyNumber(key) == kEscape || chosen < 1 || chosen > static_cast<int>(names.size())) return std::nullopt;
    // Two conferences of one name: the first of them.
    const auto first = std::find(names.begin(), names.end(), names[static_cast<std::size_t>(chosen) - 1]);
    return table.conferenceNumbers[static_cast<std::size_t>(first - names.begin())];
  }

  Field EditConference() {
    const ConferenceTable& table = ctx_.packet.data.control.conferenceTable;
    MessageHeader& header = state_.header;
    std::string numberText = ConferenceNumberText(header.conferenceNumber);
    for (;;) {
      DrawBottomBorder(true);
      con_.Locate(11, kConferenceCol, true);
      int exit = kFieldNext;
      TextIn(con_, numberText, kConferenceWidth, true, true, exit, fieldAttr_);
      DrawBottomBorder(false);
      if (exit == kFieldBack) {
        DrawConference(ConferenceNumberText(header.conferenceNumber));
        return Field::Header;
      }
      if (exit == kFieldCancel) return Field::Cancel;
      if (exit == kFieldSpecial) {
        const std::optional<int> chosen = ChooseConference(header.conferenceNumber);
        if (!chosen) {
          DrawConference(ConferenceNumberText(header.conferenceNumber));
          return Field::Header;
        }
        numberText = ConferenceNumberText(*chosen);
      }
      const std::string trimmed = TrimText(numberText);
      const bool digits = !trimmed.empty() && trimmed.size() <= 5 &&
                          std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
      // A number past what the header's two bytes hold names no conference.
      const int number = digits && std::stoi(trimmed) <= kLargestConference ? std::stoi(trimmed) : -1;
      const auto at = std::find(table.conferenceNumbers.begin(), table.conferenceNumbers.end(), number);
      // The conference of the message answered is one the packet names,
      // listed or not: it stays acceptable, under the name it came with.
      if (at == table.conferenceNumbers.end() && number >= 0 && number == startConference_) {
        header.conferenceNumber = static_cast<std::uint16_t>(number);
        state_.conferenceName = startConferenceName_;
        DrawConference(ConferenceNumberText(number));
        return exit == kFieldAccept ? AcceptAsItStands(Field::Tagline) : Field::Attachment;
      }
      if (at == table.conferenceNumbers.end()) {
        con_.PlayTune(tune::kRefused);
        continue;
      }
      header.conferenceNumber = static_cast<std::uint16_t>(number);
      const auto index = static_cast<std::size_t>(at - table.conferenceNumbers.begin());
      state_.conferenceName = table.FullName(index);
      DrawConference(ConferenceNumberText(number));
      return exit == kFieldAccept ? AcceptAsItStands(Field::Tagline) : Field::Attachment;
    }
  }

  void DropAttachment() {
    state_.attachment = {};
    DrawAttachment();
  }

  Field AskAttachment() {
    for (;;) {
      con_.PrintAt(std::string(kAttachShown, ' '), 12, kAttachCol, boxAttr_);
      std::string answer = "N";
      const int key = Ask(answer, "", 12, kAttachCol);
      if (IsUp(key)) {
        DrawAttachment();
        return Field::Conference;
      }
      if (key == kEscape) return Field::Cancel;
      if (IsAccept(key)) return AcceptAsItStands(Field::Tagline);
      if (answer != "Y") {
        DropAttachment();
        return Field::Tagline;
      }
      if (AttachFile(ctx_, state_.attachment)) {
        DrawAttachment();
        return Field::Tagline;
      }
    }
  }

  Field ChooseTaglineStep() {
    const std::optional<std::string> chosen = ChooseTagline(ctx_, draw_);
    if (!chosen) {
      DropAttachment();
      return Field::Attachment;
    }
    state_.taglineText = *chosen;
    return Field::Confirm;
  }

  Field Confirm() {
    con_.PrintAt(state_.taglineText, 13, 18, boxAttr_);
    std::string answer = "Y";
    const int key = Ask(answer, "Everything Ok? ", 15, 33);
    if (IsUp(key)) {
      DropAttachment();
      return Field::Attachment;
    }
    if (key == kEscape) return Field::Cancel;
    if (IsAccept(key)) return Field::Done;
    if (answer == "N") return Field::To;
    return Field::Done;
  }

  PacketContext& ctx_;
  Console& con_;
  ComposeState& state_;
  // The conference the form started with and its name.
  int startConference_ = -1;
  std::string startConferenceName_;
  const TaglineDraw& draw_;
  const int boxAttr_;
  const int fieldAttr_;
  const int hintAttr_;
};

}  // namespace

bool HeaderForm(PacketContext& ctx, ComposeState& state, const TaglineDraw& draw) {
  return Form(ctx, state, draw).Run();
}

}  // namespace tw
