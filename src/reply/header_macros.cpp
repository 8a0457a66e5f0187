#include "reply/header_macros.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/strings.h"

namespace tw {
namespace {

struct Macro {
  std::string_view word;
  std::string MacroValues::*value;
};

// The words in the order in which they are tried.
constexpr std::array<Macro, 8> kMacros{{
    {"#DATE#", &MacroValues::date},
    {"#TIME#", &MacroValues::time},
    {"#TO#", &MacroValues::to},
    {"#FROM#", &MacroValues::from},
    {"#SUBJECT#", &MacroValues::subject},
    {"#CONFNO#", &MacroValues::conferenceNumber},
    {"#CONFNAME#", &MacroValues::conferenceName},
    {"#BBSNAME#", &MacroValues::bbsName},
}};

// Position of the first occurrence of word made only of written bytes (none
// of them part of a value put in); npos when there is none.
std::size_t FirstWrittenOccurrence(const std::string& text, const std::vector<bool>& inserted,
                                   std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const auto first = inserted.begin() + static_cast<std::ptrdiff_t>(at);
    if (std::none_of(first, first + static_cast<std::ptrdiff_t>(word.size()), [](bool b) { return b; })) {
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

MacroValues MacroValuesOf(const MessageHeader& composing, const ControlData& control,
                          std::string_view conferenceName, const DateTime& now) {
  MacroValues values;
  values.date = HeaderDate(now);
  values.time = HeaderTime(now);
  values.to = TrimText(composing.from);
  values.from = TrimText(control.UserName());
  values.subject = TrimText(composing.subject);
  values.conferenceNumber = " " + std::to_string(composing.conferenceNumber);
  values.conferenceName = TrimText(conferenceName);
  values.bbsName = TrimText(control.controlLines[0]);
  return values;
}

std::string ExpandMacros(std::string_view line, const MacroValues& values) {
  std::string text(line);
  // Marks the bytes of the values put in. Every replacement takes away the
  // unmarked bytes of one word and adds only marked ones, so the loop ends
  // after at most one replacement per four bytes of the line.
  std::vector<bool> inserted(text.size(), false);
  for (;;) {
    const Macro* found = nullptr;
    std::size_t at = std::string::npos;
    for (const Macro& macro : kMacros) {
      at = FirstWrittenOccurrence(text, inserted, macro.word);
      if (at != std::string::npos) {
        found = &macro;
        break;
      }
    }
    if (found == nullptr) return text;
    const std::string& value = values.*(found->value);
    text.replace(at, found->word.size(), value);
    const auto where = inserted.begin() + static_cast<std::ptrdiff_t>(at);
    const auto after = inserted.erase(where, where + static_cast<std::ptrdiff_t>(found->word.size()));
    inserted.insert(after, value.size(), true);
  }
}

}  // namespace tw
