#pragma once
// The lines that boards of today put at the top of a message text for the
// reader rather than for the user: QWKE "To:", "From:" and "Subject:" lines
// carrying values longer than the header's 25 characters (followed by a
// blank line), and the "@MSGID:", "@REPLY:", "@TZ:", "@VIA:" ... kludges.
// Network control lines (0x01) may stand among them.
#include <string>
#include <string_view>
#include <vector>

#include "qwk/headers_dat.h"
#include "qwk/message_header.h"
#include "qwk/message_text.h"

namespace tw {

struct TopKludges {
  ExtendedHeader fields;
  bool qwke = false;  // a QWKE line was found
  // The lines taken off, in text order.
  std::vector<std::string> hidden;
};

// Finds the kludge lines at the top of lines and takes them off (control
// lines stay, they are hidden where they are). A QWKE line counts only when
// its value is longer than the header's 25 characters and begins with the
// header's field (compared without regard to case and trailing blanks), so
// a text that merely starts with "Subject: ..." or "To: ..." stays as
// written. A blank line right after a QWKE line goes with it.
// lines is left as it is (not copied) when nothing is found.
TopKludges TakeTopKludges(MessageText& lines, const MessageHeader& header);

// The QWKE lines a reply's text starts with so that a board reads its To and
// Subject whole: "To: " and "Subject: " for those longer than the header's
// 25 characters (trailing blanks dropped), and "To: " for a name with
// lower-case letters, which the header holds in upper case; then a blank
// line; each line ended by 0xE3. Empty when both fit the header as they are.
std::string QwkeReplyLines(std::string_view to, std::string_view subject);

// Whether a control line at the top of the text marks it UTF-8
// ("\x01CHRS: UTF-8 4").
bool MarkedUtf8(const MessageText& lines);

// The character code page 437 lacks, as the screen shows it: one cell, and
// not a quote mark of the text window.
inline constexpr char kMissingCharacter = static_cast<char>(0xA8);  // the inverted "?"

// UTF-8 text in code page 437: every character the code page has becomes its
// code, every other (and every malformed byte sequence) one
// kMissingCharacter. Control characters pass unchanged.
std::string Utf8TextToCp437(std::string_view text);

// The lines of a UTF-8 message converted for the screen.
MessageText Utf8LinesToCp437(const MessageText& lines);

}  // namespace tw
