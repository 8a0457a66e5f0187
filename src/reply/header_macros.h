#pragma once
// Macro words that the user may write into a reply's text or its tagline
// ("#DATE#", "#TO#" ...), and their replacement by values of the message
// being written.
#include <string>
#include <string_view>

#include "host/clock.h"
#include "qwk/control_file.h"
#include "qwk/message_header.h"

namespace tw {

// The text put in for each macro word, in the order the words are tried.
struct MacroValues {
  std::string date;              // "#DATE#": MM-DD-YY
  std::string time;              // "#TIME#": HH:MM, 24-hour clock
  std::string to;                // "#TO#": the addressee
  std::string from;              // "#FROM#": the user's name
  std::string subject;           // "#SUBJECT#"
  std::string conferenceNumber;  // "#CONFNO#": a space, then the number
  std::string conferenceName;    // "#CONFNAME#"
  std::string bbsName;           // "#BBSNAME#"
};

// The values for a reply being composed. While a reply is composed its
// header's From field holds the addressee (the writer moves it to To when it
// stores the reply), so "#TO#" takes the From field; the user's name and the
// board's name come from controlLines 7 and 1. Names, subject and conference
// name are trimmed of spaces and NUL bytes at both ends; now is the local
// date and time.
MacroValues MacroValuesOf(const MessageHeader& composing, const ControlData& control,
                          std::string_view conferenceName, const DateTime& now);

// The line with every macro word replaced by its value. Words are matched
// case-sensitively, in upper case only, anywhere in the line; the words are
// tried in the order of MacroValues and each time the first occurrence of the
// first word found is replaced, until none is left. A word is only found in
// the text the user wrote: a value once put in is never searched again, so a
// subject reading "#SUBJECT#" or "#TO#" stays as it is and the expansion
// always ends. Bytes above 127 (code page 437) are left as they are.
std::string ExpandMacros(std::string_view line, const MacroValues& values);

}  // namespace tw
