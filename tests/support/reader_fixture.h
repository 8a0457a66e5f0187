#pragma once
// The message reader on a builder-made packet: the conference list's
// hand-over made by hand, so a test starts reading at any message.
#include <string>
#include <vector>

#include "conference_list_fixture.h"
#include "qwk/index_file.h"
#include "reader/conference_entries.h"
#include "reader/read_conference.h"

namespace tw::test {

class ReaderTest : public ConferenceListTest {
 protected:
  ReaderTest() { settings.messageSort = "NUMBER"; }

  // A message with text lines.
  void TextMessage(int conference, std::vector<std::string> lines, const std::string& from = "SYSOP") {
    packet::MessageSpec m;
    m.conference = conference;
    m.subject = "Text";
    m.from = from;
    m.hasText = true;
    m.lines = std::move(lines);
    Message(m);
  }
  static std::vector<std::string> NumberedLines(int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) lines.push_back("Line " + std::to_string(k));
    return lines;
  }

  // Opens the packet, builds the list and hands the conference over as the
  // list does when the user picks it.
  void OpenConference(int number, int messagePosition = 1) {
    Open();
    BuildConferenceEntries(ctx);
    const ConferenceTable& table = session.data.control.conferenceTable;
    for (int p = 1; p <= static_cast<int>(session.list.entries.size()); ++p) {
      if (KindOfEntry(session, p) != EntryKind::kConference) continue;
      const auto i = static_cast<std::size_t>(p - session.list.pseudoCount - 1);
      if (table.conferenceNumbers[i] != number) continue;
      session.list.position = p;
      session.conference.indexName = IndexFileName(number);
      session.conference.messageFileName = "messages.dat";
      session.conference.name = table.conferenceNames[i];
      session.conference.slot = session.list.slots[static_cast<std::size_t>(p - 1)];
    }
    session.conference.skipReadOnEntry = true;
    session.conference.messagePosition = messagePosition;
  }
  PacketExit Read() { return ReadConference(ctx); }

  std::string& Flags() { return session.read.readFlags[static_cast<std::size_t>(session.conference.slot)]; }
  bool ReadBit(int bit) { return TestBit(Flags(), bit); }

  // The last screen presented whose row holds text from col.
  const Screen* LastWith(int row, int col, const std::string& text) const {
    const auto& screens = tc.term.screens;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      if (it->Text(row, col, static_cast<int>(text.size())) == text) return &*it;
    return nullptr;
  }
  const Screen* FirstWith(int row, int col, const std::string& text) const {
    for (const Screen& screen : tc.term.screens)
      if (screen.Text(row, col, static_cast<int>(text.size())) == text) return &screen;
    return nullptr;
  }
  // The "[Line N/TOTAL PCT%]" label of row 5, ending at column 77.
  static std::string LineLabelOf(const Screen& screen) {
    const std::string row = screen.RowText(5);
    const std::size_t open = row.rfind('[');
    return open == std::string::npos ? std::string() : row.substr(open, row.find(']', open) + 1 - open);
  }
  // Whether the label says the page starts at row topLine.
  static bool AtLine(const Screen& screen, int topLine) {
    return LineLabelOf(screen).starts_with("[Line " + std::to_string(topLine) + "/");
  }
  const Screen* LastAtLine(int topLine) const {
    const auto& screens = tc.term.screens;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      if (AtLine(*it, topLine)) return &*it;
    return nullptr;
  }
  const Screen* FirstAtLine(int topLine) const {
    for (const Screen& screen : tc.term.screens)
      if (AtLine(screen, topLine)) return &screen;
    return nullptr;
  }
  // The message position the last screen shows ("N of M" from column 61).
  std::string ShownPosition() const { return tc.term.lastScreen.Text(1, 61, 10); }
  std::string LastText(int row, int col, int len) const { return tc.term.lastScreen.Text(row, col, len); }
  int LastAttr(int row, int col) const { return tc.term.lastScreen.At(row, col).attr; }
};

}  // namespace tw::test
