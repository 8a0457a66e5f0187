#pragma once
// The state of the message reader: the conference being read, the message on
// screen and its text, the page shown and the direction flags. The message
// display owns it; the reader commands, search, print and save and the reply
// screens read and move it. The conference list's hand-over (the index and
// message file names, slot, the conference name, skipReadOnEntry) is
// the packet's OpenConference; the Marked position and the search text last
// the whole run and are in RunMemory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qwk/headers_dat.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "qwk/message_text.h"

namespace tw {

// One row of the message text window: a message line, or a part of one that
// was wider than the window, as it is drawn. quote: the line it comes from
// is quoted text, so the row is drawn in the quote colours.
struct ScreenLine {
  std::string text;
  bool quote = false;

  bool operator==(const ScreenLine&) const = default;
};

// The rows the text window pages through, found from the message lines when
// a page is drawn: their number, and for every MessageText::kStride-th line
// the rows the lines before it make.
struct ScreenRowIndex {
  std::size_t rowCount = 0;
  std::vector<std::uint64_t> rowsBefore;

  std::size_t MemoryBytes() const { return rowsBefore.capacity() * sizeof(std::uint64_t); }
};

struct ReaderState {
  // The conference's index and message file, open while the reader runs.
  std::optional<IndexFile> conferenceIndex;
  std::optional<MessageFile> messageFile;

  int messagePosition = 1;  // from 1
  std::int64_t messageCount = 0;  // taken again at every load
  std::int64_t readerCurrentBlock = 0;
  std::int64_t readerCurrentBlockCount = 0;

  MessageHeader header;  // the message on screen, conference number corrected
  // messageLines: the message's own lines, any number, kept as the packet
  // has them (Save, Print, quoting and the tagline steal use these).
  MessageText messageLines;
  // The rows the text window pages through, made from messageLines: control
  // lines left out, tabs expanded, long lines wrapped. topLine, lastTopLine
  // and "[Line N]" count these rows.
  ScreenRowIndex screenRows;
  std::string routeLine;                  // "->" + address, or empty

  // What the message says beyond its 128-byte header (HEADERS.DAT, QWKE
  // lines, @-kludges): whole names and subject in code page 437, its
  // Message-ID and time zone. Empty fields: the header's own hold.
  ExtendedHeader extended;
  // A UTF-8 message's lines as the packet has them; messageLines holds them
  // converted to code page 437. Empty for other messages.
  MessageText utf8Lines;
  // The lines the text window pages through when a header value too long for
  // its row takes a row of its own above the text: those rows, then
  // messageLines. Empty otherwise (the window shows messageLines).
  MessageText shownLines;
  const MessageText& ShownLines() const { return shownLines.empty() ? messageLines : shownLines; }
  // The whole To, From and Subject: the longer form where the message gives
  // one, else the header's field as stored.
  const std::string& WholeTo() const { return extended.to.empty() ? header.to : extended.to; }
  const std::string& WholeFrom() const { return extended.from.empty() ? header.from : extended.from; }
  const std::string& WholeSubject() const { return extended.subject.empty() ? header.subject : extended.subject; }

  // Locate's mark: the screen row (from 1, 0: none), column (from 1) and
  // length of the hit in the message on screen. locatePending: the message
  // Locate moved to has its rows searched for the hit once it is loaded.
  int hitRow = 0;
  int hitColumn = 0;
  int hitLength = 0;
  bool locatePending = false;

  // topLine kept once by the next load after a stored reply was edited
  // (0: the page starts at line 1).
  int keptTopLine = 0;

  int topLine = 1;
  int lastTopLine = 1;  // screen line count - pageStep, at least 1
  // The text window as the screen's size makes it: its rows, the rows a
  // page moves (one stays in view), the width its rows are wrapped at
  // (screenRows counts rows of this width).
  int textRows = 18;
  int pageStep = 17;
  std::size_t textWidth = 78;
  bool atEnd = false;   // AtEnd

  bool backwardMode = false;
  bool fromEndMode = false;
  bool showAsIs = false;
  std::string statusText;     // 20 characters

  // The ANSI view is on (print and save write "ansi.msg" for it).
  bool ansiMode = false;

  int MessageLineCount() const { return static_cast<int>(messageLines.size()); }
  int ScreenLineCount() const { return static_cast<int>(screenRows.rowCount); }
};

}  // namespace tw
