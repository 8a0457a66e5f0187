/*
 * Recognises and removes the reader-directed lines at the top of a QWK message text, builds such
 * lines for replies, and converts UTF-8 message text to code page 437 for the screen.
 * TakeTopKludges walks the lines once and matches each against IsQwkeLine and IsAtKludge. It
 * collects their values into an ExtendedHeader, then rebuilds the text without them; control lines
 * are passed over but left in place. MarkedUtf8 and the CHRS kludge tell a caller when
 * Utf8LinesToCp437 applies, and that function decodes each line on its own through
 * Utf8TextToCp437.
 */
#include "qwk/message_kludges.h"

#include "text/cp437.h"
#include "text/strings.h"
#include "qwk/control_line.h"

namespace tw {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The comparison ignores case, and a text shorter than the prefix never matches.
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  // A text of only blanks trims to an empty view.
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view TrimLeft(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// "@NAME:" with one of the names the boards write: a text that starts with
// "@SOMEONE: hello" stays text.
bool IsAtKludge(std::string_view line, std::string_view& name, std::string_view& value) {
  static constexpr std::string_view kNames[] = {"MSGID", "REPLY", "TZ",  "VIA",     "PID",       "TID",
                                                "CHRS",  "CHARSET", "REPLYTO", "REPLYADDR", "FORMAT"};
  // Fewer than three characters cannot hold '@', a name and a colon.
  if (line.size() < 3 || line.front() != '@') return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  // The name is compared in exact case, so "@msgid:" stays text. The value is trimmed on the left
  // only.
  name = line.substr(1, colon - 1);
  bool known = false;
  for (std::string_view k : kNames) known = known || name == k;
  if (!known) return false;
  value = TrimLeft(line.substr(colon + 1));
  return true;
}

// A QWKE line whose value goes on from what the header's field holds.
bool IsQwkeLine(std::string_view line, const MessageHeader& header, std::string ExtendedHeader::*& field,
                std::string_view& value) {
  static const struct {
    std::string_view key;
    std::string MessageHeader::*header;
    std::string ExtendedHeader::*field;
  } kKeys[] = {{"To:", &MessageHeader::to, &ExtendedHeader::to},
               {"From:", &MessageHeader::from, &ExtendedHeader::from},
               {"Subject:", &MessageHeader::subject, &ExtendedHeader::subject}};
  for (const auto& key : kKeys) {
    if (!StartsWithNoCase(line, key.key)) continue;
    // The value is trimmed on both sides before its length is tested.
    value = TrimRight(TrimLeft(line.substr(key.key.size())));
    // Boards write these lines only for values the header can not hold: a
    // text that starts with "To: JOHN DOE" stays text.
    if (value.size() <= kNameWidth) return false;
    const std::string_view stored = TrimRight(header.*key.header);
    // For example, a header subject of "MEETING NOTES FOR THE NEX" accepts "Subject: Meeting notes
    // for the next session". The 34-character value starts with the stored field when case is
    // ignored.
    if (value.size() < stored.size() || !EqualsNoCase(value.substr(0, stored.size()), stored)) return false;
    // The pointer to member tells the caller which ExtendedHeader field to fill.
    field = key.field;
    return true;
  }
  return false;
}

}  // namespace

TopKludges TakeTopKludges(MessageText& lines, const MessageHeader& header) {
  TopKludges found;
  // Lines are marked by index, because they are reached by offset and rebuilt only after the scan.
  std::vector<bool> take(lines.size(), false);
  std::size_t offset = 0;
  bool afterQwke = false;
  // offset advances together with i, so LineAt always gets the start of line i.
  for (std::size_t i = 0; i < lines.size(); ++i, offset = lines.NextLineStart(offset)) {
    const std::string_view line = lines.LineAt(offset);
    // Control lines neither end the run nor are taken. They do end a QWKE line's claim on a
    // following blank line.
    if (IsControlLine(line)) {
      afterQwke = false;
      continue;
    }
    std::string_view name;
    std::string_view value;
    std::string ExtendedHeader::*field = nullptr;
    if (IsQwkeLine(line, header, field, value)) {
      found.fields.*field = value;
      found.qwke = true;
      afterQwke = true;
    } else if (IsAtKludge(line, name, value)) {
      // Other listed kludges such as "@VIA:" are still taken, but their values are kept only in
      // hidden.
      if (name == "MSGID") found.fields.messageId = value;
      if (name == "REPLY") found.fields.inReplyTo = value;
      if (name == "TZ") found.fields.timeZone = value;
      // CHRS or CHARSET sets utf8 only when its value starts with "UTF-8", in any case.
      if ((name == "CHRS" || name == "CHARSET") && StartsWithNoCase(value, "UTF-8")) found.fields.utf8 = true;
      afterQwke = false;
    } else if (line.empty() && afterQwke) {
      afterQwke = false;
    } else {
      // The first line of real text ends the scan, and no later line is taken, even one that looks
      // like a kludge.
      break;
    }
    take[i] = true;
    found.hidden.emplace_back(line);
  }
  // Returning here leaves lines untouched.
  if (found.hidden.empty()) return found;
  MessageText kept;
  offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i, offset = lines.NextLineStart(offset)) {
    // Kept lines stay in their original order, control lines included.
    if (!take[i]) kept.Append(lines.LineAt(offset));
  }
  lines = std::move(kept);
  return found;
}

std::string QwkeReplyLines(std::string_view to, std::string_view subject) {
  std::string lines;
  // The header holds a name of up to 25 characters in upper case: a longer
  // one, or one whose case the header would lose, is given whole.
  const std::string_view name = TrimRight(to);
  // "John Doe" fits in 8 characters but is not upper case, so it is given as "To: John Doe"; "JOHN
  // DOE" adds nothing.
  if (name.size() > kNameWidth || AsciiUpperCopy(name) != name) lines += "To: " + std::string(name) + kLineEnd;
  if (TrimRight(subject).size() > kNameWidth) lines += "Subject: " + std::string(TrimRight(subject)) + kLineEnd;
  // The extra 0xE3 makes the blank line that TakeTopKludges takes along with a QWKE line.
  if (!lines.empty()) lines += kLineEnd;
  return lines;
}

bool MarkedUtf8(const MessageText& lines) {
  std::size_t offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i, offset = lines.NextLineStart(offset)) {
    const std::string_view line = lines.LineAt(offset);
    if (!IsControlLine(line)) {
      // Kludges may stand before the control lines; text ends the search.
      if (line.starts_with('@')) continue;
      break;
    }
    // The control line's first byte is dropped, so the rest of "\x01CHRS: UTF-8 4" begins "CHRS:".
    const std::string_view rest = line.substr(1);
    if (StartsWithNoCase(rest, "CHRS:") && StartsWithNoCase(TrimLeft(rest.substr(5)), "UTF-8")) return true;
  }
  return false;
}

std::string Utf8TextToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t ch = 0;
    // Lead bytes outside these ranges (0x80 to 0xC1 and 0xF5 up) leave length 0 and count as
    // malformed.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, ch = lead & 0x07;
    }
    std::size_t used = 1;
    // A sequence cut short by the end of the text fails here, and used stays 1.
    bool ok = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // For "C3 A9", the lead gives 0x03 and the next byte 0x29, so ch is (0x03 << 6) | 0x29 =
      // 0xE9.
      ch = (ch << 6) | (next & 0x3F);
      // Only valid continuation bytes are consumed: "E2 41 ..." gives one kMissingCharacter, then
      // 'A' is read afresh.
      used = k + 1;
    }
    // Overlong forms and surrogates are malformed too.
    if (ok && ((length == 3 && ch < 0x800) || (length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) ||
               (ch >= 0xD800 && ch <= 0xDFFF)))
      ok = false;
    if (!ok) {
      // One stand-in for the bytes that belong together, never one per byte.
      out.push_back(kMissingCharacter);
      i += used;
      continue;
    }
    // A valid sequence whose code point code page 437 lacks becomes kMissingCharacter.
    const std::optional<std::uint8_t> code = ch >= 0x80 ? UnicodeToCp437(ch) : std::nullopt;
    out.push_back(code ? static_cast<char>(*code) : kMissingCharacter);
    i += length;
  }
  return out;
}

MessageText Utf8LinesToCp437(const MessageText& lines) {
  MessageText out;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i, offset = lines.NextLineStart(offset))
    out.Append(Utf8TextToCp437(lines.LineAt(offset)));
  return out;
}

}  // namespace tw
