// The quoted text prepared for the editor and the reply text read back.
#include "reply/reply_text.h"

#include "config/program_name.h"
#include "text/cp437.h"
#include "text/strings.h"
#include "qwk/control_line.h"
#include "qwk/message_header.h"

namespace tw {

std::vector<std::string> SplitReplyLines(std::string_view bytes) {
  if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const char c = bytes[k];
    if (c == '\r' || c == '\n') {
      // A CR directly followed by LF is one line end; a lone CR or LF ends a line by itself, so
      // "a\r\rb" gives "a", "" and "b".
      if (c == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  // An unterminated last line is kept only when it is non-empty, so "a\n" yields one line, not a
  // trailing empty one.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}


namespace {

constexpr std::size_t kQuoteNameWidth = 25;
constexpr std::size_t kGapNameRoom = 42;
constexpr std::size_t kGapTopTail = 29;
constexpr std::size_t kGapBottomWidth = 74;
constexpr char kBoxTopLeft = '\xDA';
constexpr char kBoxHorizontal = '\xC4';
constexpr char kBoxTopRight = '\xBF';
constexpr char kBoxVertical = '\xB3';
constexpr char kBoxBottomLeft = '\xC0';
constexpr char kBoxBottomRight = '\xD9';
constexpr std::string_view kOtherTagline = "\xFE TLX v";
constexpr std::size_t kOtherTaglineWindow = 8;

// Only spaces and zero bytes count; an empty line is blank too.
bool IsBlank(std::string_view line) { return line.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos; }

std::string WithoutLeadingSpaces(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(line.substr(first));
}

// Cuts by bytes at kQuoteWidth, whatever the line's encoding.
std::string CutToQuoteWidth(std::string_view line) { return std::string(line.substr(0, kQuoteWidth)); }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

QuoteStyle QuoteStyleOf(std::string_view quoteType) {
  // Only the first three characters are compared, and case matters: "GAPPED" gives Gap, while
  // "gap", "NO" or anything unknown gives All.
  const std::string_view key = quoteType.substr(0, 3);
  if (key == "NON") return QuoteStyle::None;
  if (key == "PAR") return QuoteStyle::Paragraph;
  if (key == "FIR") return QuoteStyle::First;
  if (key == "GAP") return QuoteStyle::Gap;
  return QuoteStyle::All;
}

std::string QuoteInitials(std::string_view quoteName) {
  std::string name(quoteName);
  // Padding makes name[0] valid for an empty name and puts a space after a short one-word name.
  // "Abc" finds the pad space at 3 and gives "A ", while "Abc Def" gives "AD". Only a name of 25
  // or more characters with no space reaches the npos branch.
  if (name.size() < kQuoteNameWidth) name.resize(kQuoteNameWidth, ' ');
  std::string initials(1, name[0]);
  const std::size_t space = name.find(' ');
  if (space == std::string::npos) {
    initials += name[0];
  } else if (space + 1 < name.size()) {
    initials += name[space + 1];
  }
  return initials;
}

std::string QuoteDisplayName(std::string_view quoteName, std::string_view sysopLine) {
  std::string name = AsciiLowerCopy(TrimText(quoteName));
  // The sysop line's text before its first comma stands in for the name, lower-cased as well.
  if (name == "sysop") name = AsciiLowerCopy(sysopLine.substr(0, sysopLine.find(',')));
  bool wordStart = true;
  for (char& c : name) {
    // Each character that follows a space is upper-cased: "first second" becomes "First Second".
    if (wordStart) c = AsciiUpper(c);
    wordStart = c == ' ';
  }
  return TrimText(name);
}

std::string GapTopBorder(std::string_view displayName) {
  std::string border;
  border += kBoxTopLeft;
  border += kBoxHorizontal;
  border += ' ';
  border += displayName;
  border += ' ';
  // Names of up to 42 characters are padded with bars, so the border is always 76 bytes: 3 before
  // the name, the name plus padding making 42, a space, 29 tail bars and the corner. A longer name
  // makes this border wider than the bottom one.
  if (displayName.size() < kGapNameRoom) border.append(kGapNameRoom - displayName.size(), kBoxHorizontal);
  border.append(kGapTopTail, kBoxHorizontal);
  border += kBoxTopRight;
  return border;
}

std::string GapBottomBorder() {
  return std::string(1, kBoxBottomLeft) + std::string(kGapBottomWidth, kBoxHorizontal) + kBoxBottomRight;
}

std::vector<std::string> QuoteMessageLines(const MessageText& messageLines,
                                           const QuoteOptions& options) {
  std::vector<std::string> out;
  out.reserve(messageLines.size());
  const std::string& q = options.quoteChar;
  // Paragraph and box state carry from line to line, and only a blank line resets them.
  bool inParagraph = false;
  bool boxOpen = false;
  for (const std::string& line : messageLines) {
    // Network control lines are not part of what the author wrote; a
    // paragraph runs on across them.
    if (IsControlLine(line)) continue;
    if (IsBlank(line)) {
      inParagraph = false;
      // An open GAP box is closed before the blank line is copied.
      if (boxOpen) {
        out.push_back(GapBottomBorder());
        boxOpen = false;
      }
      // Blank lines are copied unquoted in every style.
      out.push_back(line);
      continue;
    }
    switch (options.style) {
      case QuoteStyle::None:
        out.push_back(line);
        break;
      case QuoteStyle::Paragraph:
        if (!inParagraph) {
          out.push_back("   " + options.displayName + " said:");
          inParagraph = true;
        }
        // PAR quotes the whole line, neither cut nor stripped.
        out.push_back(q + " " + line);
        break;
      case QuoteStyle::First: {
        const std::string text = WithoutLeadingSpaces(CutToQuoteWidth(line));
        if (!inParagraph) {
          out.push_back(options.initials + q + " " + text);
          inParagraph = true;
        } else {
          // Follow-on lines replace the initials with as many spaces, so the quote characters line
          // up: "JS> text" then "  > text".
          out.push_back(std::string(options.initials.size(), ' ') + q + " " + text);
        }
        break;
      }
      case QuoteStyle::Gap:
        if (!inParagraph) {
          out.push_back(GapTopBorder(options.displayName));
          boxOpen = true;
          inParagraph = true;
        }
        // GAP keeps the line's leading spaces and pads the line inside the box.
        out.push_back(std::string(1, kBoxVertical) + " " + PadField(line, kQuoteWidth) + " " + kBoxVertical);
        break;
      case QuoteStyle::All:
        out.push_back(options.initials + q + " " + WithoutLeadingSpaces(CutToQuoteWidth(line)));
        break;
    }
  }
  // A message that ends inside a paragraph still gets its closing border.
  if (boxOpen) out.push_back(GapBottomBorder());
  return out;
}

std::vector<std::string> QuotedReplyLines(const ReaderState& reader, const Settings& settings,
                                          const QuotedReplySource& source) {
  std::vector<std::string> out;
  // Any flag that starts with 'Y' counts, and only when a route line was captured.
  if (source.routeFlag.starts_with('Y') && !reader.routeLine.empty()) {
    out.push_back(reader.routeLine);
    out.emplace_back();
  }
  if (settings.HeaderInReply()) {
    out.insert(out.end(), source.headerBlock.begin(), source.headerBlock.end());
    out.emplace_back();
  }
  QuoteOptions options;
  options.style = QuoteStyleOf(settings.quoteType);
  options.quoteChar = settings.quoteChar;
  options.initials = QuoteInitials(source.quoteName);
  options.displayName = QuoteDisplayName(source.quoteName, source.sysopLine);
  const std::vector<std::string> quoted = QuoteMessageLines(reader.messageLines, options);
  out.insert(out.end(), quoted.begin(), quoted.end());
  return out;
}

namespace {

// The line without the bytes of characters a cut left incomplete.
std::string WholeCharacters(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte gives the character's length: below 0x80 it is one byte, from 0xC0 two, from
    // 0xE0 three and from 0xF0 four. A stray continuation byte (0x80 to 0xBF) gets 0 and is
    // dropped. A two-byte character cut after its lead byte fails the bounds check, and only that
    // byte goes.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    bool whole = length != 0 && i + length <= line.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(line[i + k]) & 0xC0) == 0x80;
    if (whole) out.append(line.substr(i, length));
    i += whole ? length : 1;
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> QuotedReplyLinesUtf8(const ReaderState& reader, const Settings& settings,
                                                             const QuotedReplySource& source) {
  // For GAP the caller falls back to the code page 437 lines.
  if (QuoteStyleOf(settings.quoteType) == QuoteStyle::Gap) return std::nullopt;
  std::vector<std::string> out;
  if (source.routeFlag.starts_with('Y') && !reader.routeLine.empty()) {
    out.push_back(Cp437ToUtf8(reader.routeLine));
    out.emplace_back();
  }
  if (settings.HeaderInReply()) {
    for (const std::string& line : source.headerBlock) out.push_back(Cp437ToUtf8(line));
    out.emplace_back();
  }
  QuoteOptions options;
  options.style = QuoteStyleOf(settings.quoteType);
  // Every option string is converted too, so the quoted lines are UTF-8 throughout.
  options.quoteChar = Cp437ToUtf8(settings.quoteChar);
  options.initials = Cp437ToUtf8(QuoteInitials(source.quoteName));
  options.displayName = Cp437ToUtf8(QuoteDisplayName(source.quoteName, source.sysopLine));
  for (const std::string& line : QuoteMessageLines(reader.utf8Lines, options)) out.push_back(WholeCharacters(line));
  return out;
}

std::vector<std::string> EditedReplyLines(const MessageText& messageLines) {
  const std::string tearFollower = " " + std::string(kProgramName) + " v";
  const std::string taglineMark = "* " + std::string(kProgramName) + " v";
  std::vector<std::string> out;
  for (std::size_t k = 0; k < messageLines.size(); ++k) {
    const std::string& line = messageLines[k];
    // A line holding "---" is dropped only when the line after it holds the program name followed
    // by " v". That following line is judged on its own, by the same two tests.
    const bool oldTear =
        Contains(line, "---") && k + 1 < messageLines.size() && Contains(messageLines[k + 1], tearFollower);
    if (oldTear || Contains(line, taglineMark)) continue;
    out.push_back(line);
  }
  return out;
}

std::string TaglineLine(std::string_view tagline) {
  return " * " + ProgramTitle() + " * " + std::string(tagline);
}

std::string ReplyTextFromLines(const std::vector<std::string>& lines, std::string taglineText,
                               const LineExpander& expand) {
  auto expanded = [&](const std::string& line) { return expand ? expand(line) : line; };
  std::string text;
  auto append = [&](std::string_view line) {
    text += line;
    text += kQwkLineEnd;
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string line = expanded(lines[k]);
    // "---" anywhere in the line starts the check. The line after it is consumed along with it and
    // appended as stored, without expansion.
    if (Contains(line, "---") && k + 1 < lines.size()) {
      const std::string& next = lines[++k];
      if (Contains(std::string_view(next).substr(0, kOtherTaglineWindow), kOtherTagline)) {
        // The other program's tagline follows the second 0xFE of its line.
        const std::size_t mark = next.find('\xFE', 4);
        // The tagline starts two bytes past the second mark; with no mark it starts at index 1. A
        // mark at index 20 gives a tagline from index 22.
        const std::size_t from = mark == std::string::npos ? 1 : mark + 2;
        taglineText = from < next.size() ? next.substr(from) : std::string();
        // The text ends here: this "---" line, the marker line and every line after them are left
        // out.
        break;
      }
      append(line);
      append(next);
      continue;
    }
    append(line);
  }
  // The tear line and the tagline line are added even when lines is empty.
  append("---");
  append(TaglineLine(expanded(taglineText)));
  return text;
}

}  // namespace tw
