/*
 * Reads a line-based packet description into a PacketDescription. The text is split into lines
 * once, and a Parser walks them with a single cursor, next_, that TopLevel, Message and Block all
 * advance. This lets a message or text block consume its own lines before top-level parsing
 * resumes. Each line is a keyword, blanks and an unescaped value; top-level keywords set board
 * fields, packet options, conferences, extra files, messages and generators. Messages and
 * generators share one items list that keeps their order. The first error stops parsing and is
 * reported with its line number.
 */
#include "packet_description.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace tw::packet {
namespace {

// "\xHH" gives the byte HH and "\\" a backslash; other text stays as written.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Cases: \x41 gives the byte 0x41; \\x41 gives the text \x41 because the doubled backslash is
  // taken first; a backslash before anything else, at the very end, or before fewer than two hex
  // digits is kept.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == '\\') {
        out.push_back('\\');
        ++i;
        continue;
      }
      // i + 3 < size ensures both hex digits exist before they are read.
      if (text[i + 1] == 'x' && i + 3 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
          std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
        out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16)));
        // Skips the x and both digits; the loop's ++i then skips the backslash.
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

struct Line {
  // A view into the split line, so a Line must not outlive that text.
  std::string_view keyword;
  std::string value;  // the rest after the keyword and its blanks, unescaped
};

// A blank line gives an empty keyword and value. The keyword ends at the first space or tab, and
// trailing blanks stay in the value: "user  Jo Ann " gives keyword user and value "Jo Ann ".
Line SplitLine(std::string_view line) {
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  std::size_t end = line.find_first_of(" \t");
  Line out;
  out.keyword = line.substr(0, end);
  if (end != std::string_view::npos) {
    std::string_view rest = line.substr(end);
    std::size_t valueStart = rest.find_first_not_of(" \t");
    if (valueStart != std::string_view::npos) out.value = Unescape(rest.substr(valueStart));
  }
  return out;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value, int base = 10) {
  // The whole text must be a number. Empty text, trailing characters, a plus sign, a 0x prefix or
  // a value beyond T's range all fail, so "100" in base 16 fails for a uint8_t.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// A block-count offset: a signed number such as -1 or +1. Bounded so that a
// slip of the keyboard can not write gigabytes of padding.
bool ParseOffset(std::string_view text, int& offset) {
  // from_chars accepts no plus sign, so one is stripped here; "+-3" is refused so it cannot pass
  // as -3.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  return ParseNumber(text, offset) && offset >= -32767 && offset <= 32767;
}

// "YYYY-MM-DD HH:MM" within what a DOS date and time can hold.
bool ParseMemberDate(std::string_view text, MemberDate& date) {
  // The layout is fixed at sixteen characters, for example "1995-06-30 14:05".
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return false;
  return ParseNumber(text.substr(0, 4), date.year) && ParseNumber(text.substr(5, 2), date.month) &&
         ParseNumber(text.substr(8, 2), date.day) && ParseNumber(text.substr(11, 2), date.hour) &&
         ParseNumber(text.substr(14, 2), date.minute) && date.year >= 1980 && date.year <= 2107 &&
         date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 && date.hour <= 23 &&
         date.minute <= 59;
}

std::vector<std::string_view> Words(std::string_view text) {
  // Splits on runs of spaces and tabs; the views point into text. Blank text gives no words.
  std::vector<std::string_view> words;
  while (true) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::size_t end = text.find_first_of(" \t");
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return words;
}

class Parser {
 public:
  // Lines are views into text, which must outlive the Parser. A final newline adds no empty line,
  // and a CR before each LF is dropped, so CR LF and LF files parse alike.
  Parser(std::string_view text, std::filesystem::path baseDir) : baseDir_(std::move(baseDir)) {
    while (!text.empty()) {
      std::size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      if (nl == std::string_view::npos) break;
      text.remove_prefix(nl + 1);
    }
  }

  ParseResult Run() {
    // Stops at the first failure. next_ moves before a line is handled, so it then equals that
    // line's number counted from 1.
    while (next_ < lines_.size() && result_.ok) {
      std::string_view raw = lines_[next_++];
      if (IsBlankOrComment(raw)) continue;
      TopLevel(SplitLine(raw));
    }
    return std::move(result_);
  }

 private:
  static bool IsBlankOrComment(std::string_view raw) {
    std::size_t start = raw.find_first_not_of(" \t");
    // Only lines whose first non-blank is '#' are comments; a '#' later in a line belongs to the
    // value.
    return start == std::string_view::npos || raw[start] == '#';
  }

  void Fail(const std::string& message) {
    if (!result_.ok) return;
    result_.ok = false;
    result_.error = "line " + std::to_string(next_) + ": " + message;
  }

  // Lines up to one that holds only "." (blanks around it allowed); ".." at
  // the start of a line stands for ".".
  std::vector<std::string> Block() {
    std::vector<std::string> out;
    while (next_ < lines_.size()) {
      std::string_view line = lines_[next_++];
      // The end test runs before a dot is removed, so ".." is text giving "." and "..." gives
      // "..". Block lines are not checked for '#', so comment-like lines are kept.
      if (SplitLine(line).keyword == "." && SplitLine(line).value.empty()) return out;
      if (line.starts_with("..")) line.remove_prefix(1);
      out.push_back(Unescape(line));
    }
    // Reached only when input runs out; the lines gathered so far are still returned.
    Fail("a text block has no closing \".\" line");
    return out;
  }

  void TopLevel(const Line& line) {
    PacketDescription& d = result_.description;
    // Plain string settings go straight to members through member pointers; a repeated keyword
    // overwrites the earlier value.
    static const std::map<std::string_view, std::string PacketDescription::*> kFields = {
        {"board-name", &PacketDescription::boardName},   {"board-city", &PacketDescription::city},
        {"board-phone", &PacketDescription::phone},      {"board-sysop", &PacketDescription::sysop},
        {"board-serial", &PacketDescription::serial},    {"bbs-id", &PacketDescription::bbsId},
        {"packet-date", &PacketDescription::packetDate}, {"user", &PacketDescription::user},
        {"menu", &PacketDescription::menu},              {"control-line9", &PacketDescription::controlLine9},
        {"message-count", &PacketDescription::messageCount},
        {"conference-count", &PacketDescription::conferenceCount},
        {"welcome", &PacketDescription::welcome},        {"news", &PacketDescription::news},
        {"goodbye", &PacketDescription::goodbye},        {"id-block", &PacketDescription::idBlock},
    };
    if (auto field = kFields.find(line.keyword); field != kFields.end()) {
      d.*(field->second) = line.value;
      // bbs-id names the REP message file (bbsId + ".msg"), so empty values and values with
      // slashes or backslashes fail; the value is stored before the failure stops parsing.
      if (line.keyword == "bbs-id" && (line.value.empty() || line.value.find_first_of("/\\") != std::string::npos)) {
        Fail("bbs-id must be a plain name");
      }
    } else if (line.keyword == "kind") {
      if (line.value == "qwk") {
        d.kind = PacketKind::kQwk;
      } else if (line.value == "rep") {
        d.kind = PacketKind::kRep;
      } else {
        Fail("kind is qwk or rep");
      }
    } else if (line.keyword == "control-line5") {
      d.controlLine5 = line.value;
    } else if (line.keyword == "control-extra") {
      // Repeatable; each control-extra line adds one control.dat line, in order.
      d.controlExtra.push_back(line.value);
    } else if (line.keyword == "control-list" || line.keyword == "control-screens") {
      YesNo(line, line.keyword == "control-list" ? d.controlList : d.controlScreens);
    } else if (line.keyword == "control-before-count") {
      d.controlBeforeCount = line.value;
    } else if (line.keyword == "index-files") {
      static const std::map<std::string_view, IndexNaming> kNamings = {
          {"none", IndexNaming::kNone}, {"three-digit", IndexNaming::kThreeDigit},
          {"four-digit", IndexNaming::kFourDigit}, {"first-three", IndexNaming::kFirstThree}};
      Choice(line, kNamings, "none, three-digit, four-digit or first-three", d.indexNaming);
    } else if (line.keyword == "index-conference-byte") {
      std::uint8_t byte = 0;
      // Plain hex without a prefix, such as 2c; a value above ff fails the byte's range.
      if (!ParseNumber(line.value, byte, 16)) Fail("index-conference-byte is a hexadecimal byte");
      d.indexConferenceByte = byte;
    } else if (line.keyword == "padding") {
      static const std::map<std::string_view, char> kPaddings = {{"spaces", ' '}, {"nul", '\0'}};
      Choice(line, kPaddings, "spaces or nul", d.padding);
    } else if (line.keyword == "block-count-offset") {
      // The form is "N every K", such as "-1 every 3"; K must be at least 1, and nothing is stored
      // on failure.
      std::vector<std::string_view> w = Words(line.value);
      BlockCountOffsetRule rule;
      if (w.size() != 3 || w[1] != "every" || !ParseOffset(w[0], rule.offset) || !ParseNumber(w[2], rule.every) ||
          rule.every < 1) {
        Fail("block-count-offset N every K (N from -32767 to +32767, K from 1)");
        return;
      }
      d.blockCountOffsetRule = rule;
    } else if (line.keyword == "member-case") {
      static const std::map<std::string_view, MemberCase> kCases = {
          {"upper", MemberCase::kUpper}, {"lower", MemberCase::kLower}, {"as-is", MemberCase::kAsIs}};
      MemberCase memberCase{};
      // The setting is stored only for a recognized word.
      if (Choice(line, kCases, "upper, lower or as-is", memberCase)) d.memberCase = memberCase;
    } else if (line.keyword == "compression") {
      static const std::map<std::string_view, Compression> kMethods = {{"deflate", Compression::kDeflate},
                                                                       {"store", Compression::kStore}};
      Compression compression{};
      if (Choice(line, kMethods, "deflate or store", compression)) d.compression = compression;
    } else if (line.keyword == "member-date") {
      MemberDate date;
      if (!ParseMemberDate(line.value, date)) {
        Fail("member-date is YYYY-MM-DD HH:MM from 1980 to 2107");
        return;
      }
      d.memberDate = date;
    } else if (line.keyword == "conference") {
      Conference c;
      // Number and name split at the first space only: "conference 5 Local chat" gives 5 and
      // "Local chat", while a tab after the number makes it unparsable.
      std::size_t space = line.value.find(' ');
      if (!ParseNumber(std::string_view(line.value).substr(0, space), c.number) || c.number < 0 ||
          c.number > 65535) {
        Fail("conference needs a number from 0 to 65535");
        return;
      }
      c.name = space == std::string::npos ? "" : line.value.substr(space + 1);
      d.conferences.push_back(std::move(c));
    } else if (line.keyword == "door") {
      d.doorId.push_back(line.value);
    } else if (line.keyword == "toreader") {
      d.toReader.push_back(line.value);
    } else if (line.keyword == "attached-line") {
      d.attachedLines.push_back(line.value);
    } else if (line.keyword == "attach") {
      std::vector<std::string_view> w = Words(line.value);
      // Four words become one comma-joined attached.lst line: "1 7 a.zip b.zip" gives
      // 1,7,a.zip,b.zip.
      if (w.size() != 4) {
        Fail("attach needs: conference message stored-name extract-name");
        return;
      }
      d.attachedLines.push_back(std::string(w[0]) + "," + std::string(w[1]) + "," + std::string(w[2]) + "," +
                                std::string(w[3]));
    } else if (line.keyword == "file") {
      File(line.value);
    } else if (line.keyword == "message") {
      Message();
    } else if (line.keyword == "generate") {
      Generate(line.value);
    } else {
      Fail("unknown keyword \"" + std::string(line.keyword) + "\"");
    }
  }

  void YesNo(const Line& line, bool& value) {
    // Any other value fails and stores false.
    if (line.value != "yes" && line.value != "no") Fail(std::string(line.keyword) + " is yes or no");
    value = line.value == "yes";
  }

  // One of a few words; false (and a failure) for any other.
  template <typename T>
  bool Choice(const Line& line, const std::map<std::string_view, T>& choices, const char* expected, T& value) {
    auto found = choices.find(line.value);
    if (found == choices.end()) {
      Fail(std::string(line.keyword) + " is " + expected);
      return false;
    }
    value = found->second;
    return true;
  }

  void File(const std::string& value) {
    std::vector<std::string_view> w = Words(value);
    // The name is later joined to the output directory, so names with separators, "." and ".." are
    // refused.
    if (w.empty() || w[0].find_first_of("/\\") != std::string_view::npos || w[0] == "." || w[0] == "..") {
      Fail("file needs a plain file name");
      return;
    }
    PacketFile file{std::string(w[0]), {}};
    if (w.size() == 3 && w[1] == "from") {
      // PATH is resolved against the description's directory; under std::filesystem's / rules, an
      // absolute PATH replaces baseDir_.
      std::ifstream in(baseDir_ / std::string(w[2]), std::ios::binary);
      if (!in) {
        Fail("cannot read " + std::string(w[2]));
        return;
      }
      file.content.assign(std::istreambuf_iterator<char>(in), {});
    } else if (w.size() == 1) {
      // Inline content: each block line ends in CR LF, the last one too.
      for (const std::string& line : Block()) file.content += line + "\r\n";
    } else {
      Fail("file NAME, or file NAME from PATH");
      return;
    }
    result_.description.files.push_back(std::move(file));
  }

  void Generate(const std::string& value) {
    std::vector<std::string_view> w = Words(value);
    GenerateSpec g;
    // Exactly seven words, such as "generate 500 messages in 10 conferences seed 42".
    if (w.size() != 7 || w[1] != "messages" || w[2] != "in" || w[4] != "conferences" || w[5] != "seed" ||
        !ParseNumber(w[0], g.messages) || !ParseNumber(w[3], g.conferences) || !ParseNumber(w[6], g.seed) ||
        g.messages < 0 || g.conferences < 1 || g.conferences > 999) {
      Fail("generate N messages in C conferences seed S (C from 1 to 999)");
      return;
    }
    PacketDescription& d = result_.description;
    // items holds a message as its index and a generator as -1 minus its index, so the first
    // generator is -1 and the second -2; one list keeps the order of both.
    d.items.push_back(-1 - static_cast<int>(d.generators.size()));
    d.generators.push_back(g);
  }

  void Message() {
    MessageSpec m;
    // A message defaults to the first conference declared above it; conference lines after it have
    // no effect on it.
    if (!result_.description.conferences.empty()) m.conference = result_.description.conferences.front().number;
    static const std::map<std::string_view, std::string MessageSpec::*> kFields = {
        {"date", &MessageSpec::date},         {"time", &MessageSpec::time},
        {"to", &MessageSpec::to},             {"from", &MessageSpec::from},
        {"subject", &MessageSpec::subject},   {"password", &MessageSpec::password},
        {"reference", &MessageSpec::reference},
    };
    // Blank and comment lines are skipped between fields; the loop ends at "end", at the first
    // failure, or with a failure at the end of input.
    while (result_.ok) {
      if (next_ >= lines_.size()) {
        Fail("message has no \"end\" line");
        return;
      }
      std::string_view raw = lines_[next_++];
      if (IsBlankOrComment(raw)) continue;
      Line line = SplitLine(raw);
      if (line.keyword == "end") break;
      if (auto field = kFields.find(line.keyword); field != kFields.end()) {
        m.*(field->second) = line.value;
      } else if (line.keyword == "conference") {
        if (!ParseNumber(line.value, m.conference) || m.conference < 0 || m.conference > 65535) {
          Fail("conference needs a number from 0 to 65535");
        }
      } else if (line.keyword == "number") {
        m.number = line.value;
      } else if (line.keyword == "status" || line.keyword == "network") {
        if (line.value.size() > 1) Fail(std::string(line.keyword) + " is one character");
        (line.keyword == "status" ? m.status : m.network) = line.value.empty() ? ' ' : line.value[0];
      } else if (line.keyword == "block-count") {
        m.blockCount = line.value;
      } else if (line.keyword == "active") {
        if (!ParseNumber(line.value, m.active, 16)) Fail("active is a hexadecimal byte");
      } else if (line.keyword == "logical" || line.keyword == "conference-bytes") {
        // Two hex bytes such as "34 12"; for conference-bytes the builder reads them first byte
        // low, giving conference 0x1234.
        std::vector<std::string_view> w = Words(line.value);
        std::array<std::uint8_t, 2> bytes{};
        if (w.size() != 2 || !ParseNumber(w[0], bytes[0], 16) || !ParseNumber(w[1], bytes[1], 16)) {
          Fail(std::string(line.keyword) + " needs two hexadecimal bytes");
        }
        if (line.keyword == "logical") {
          m.logical = bytes;
        } else {
          m.conferenceBytes = bytes;
        }
      } else if (line.keyword == "personal") {
        bool personal = false;
        YesNo(line, personal);
        m.personal = personal;
      } else if (line.keyword == "block-count-offset") {
        int offset = 0;
        if (!ParseOffset(line.value, offset)) Fail("block-count-offset is a number from -32767 to +32767");
        m.blockCountOffset = offset;
      } else if (line.keyword == "last-line-end") {
        YesNo(line, m.lastLineEnd);
      } else if (line.keyword == "qwke" || line.keyword == "headers") {
        YesNo(line, line.keyword == "qwke" ? m.qwke : m.headersSection);
      } else if (line.keyword == "header") {
        // Key and value split at the first space: "header X-Id abc def" gives key X-Id and value
        // "abc def", and a key alone gives an empty value.
        const std::size_t space = line.value.find(' ');
        if (space == 0 || line.value.empty()) {
          Fail("header needs: KEY VALUE");
        } else {
          const std::size_t value = space == std::string::npos ? space : line.value.find_first_not_of(' ', space);
          m.headerFields.emplace_back(line.value.substr(0, space),
                                      value == std::string::npos ? std::string() : line.value.substr(value));
        }
      } else if (line.keyword == "text") {
        // Without a text line, hasText stays false and the builder writes no text blocks for the
        // message.
        m.hasText = true;
        m.lines = Block();
      } else {
        Fail("unknown message keyword \"" + std::string(line.keyword) + "\"");
      }
    }
    PacketDescription& d = result_.description;
    // The entry is the index the message gets in messages, pushed just after.
    d.items.push_back(static_cast<int>(d.messages.size()));
    d.messages.push_back(std::move(m));
  }

  // Directory against which "file NAME from PATH" paths are resolved.
  std::filesystem::path baseDir_;
  std::vector<std::string_view> lines_;
  // Index of the next line to read, shared by Run, Message and Block.
  std::size_t next_ = 0;
  ParseResult result_;
};

}  // namespace

ParseResult ParsePacketDescription(std::string_view text, const std::filesystem::path& baseDir) {
  // The text only needs to outlive this call, since parsing finishes before return.
  return Parser(text, baseDir).Run();
}

ParseResult ReadPacketDescription(const std::filesystem::path& path) {
  // Read as raw bytes so every byte reaches the parser, which strips CRs itself; relative file
  // paths then resolve beside the description.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ParseResult result;
    result.ok = false;
    result.error = "cannot read " + path.string();
    return result;
  }
  std::string text(std::istreambuf_iterator<char>(in), {});
  return ParsePacketDescription(text, path.parent_path());
}

}  // namespace tw::packet
