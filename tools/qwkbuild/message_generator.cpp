// The messages of a description in file order, and deterministic generated
// ones. The generator has its own small random number source so that a seed
// gives the same packet with every compiler and standard library.
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "text/strings.h"
#include "packet_description.h"

namespace tw::packet {
namespace {

// The SplitMix64 generator: each call adds a fixed odd constant to the state, then scrambles it
// with shifts and multiplies. The same seed gives the same sequence on every platform. Below(n)
// takes the result modulo n, so n must not be 0.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1.
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }

 private:
  std::uint64_t state_;
};

// Fixed tables picked from with Below(size()). Reordering or resizing a table changes every packet
// generated from a given seed.
constexpr std::array<const char*, 24> kNames = {
    "ANN ARBOR",     "BEN DOVER",    "CAROL SINGER",  "DAVE NULL",   "EDNA MODE",     "FRED BLOGGS",
    "GINA LOLLO",    "HANK PYM",     "IDA CLAIRE",    "JACK SPRAT",  "KARL MARKS",    "LENA HEAD",
    "MAX POWER",     "NORA BATTY",   "OTTO MATIC",    "PAT PENDING", "QUINN TESSENT", "ROSE BUDD",
    "SAM SPADE",     "TINA TURNIP",  "URSULA MINOR",  "VIC TORY",    "WANDA WAVES",   "XAVIER ECKS"};

constexpr std::array<const char*, 32> kSubjects = {
    "Modem speeds",        "Best door games",    "Packet sizes",       "ANSI art contest",
    "Sysop meeting",       "New file areas",     "Echomail routing",   "Baud rates",
    "Hard disk prices",    "Weekend BBS meet",   "Text editors",       "Compression tools",
    "Tagline collection",  "Offline readers",    "Network problems",   "Printer trouble",
    "Game high scores",    "Upload ratios",      "Time limits",        "Chat with sysop",
    "Mail door settings",  "Conference list",    "Local weather",      "Old computers",
    "Programming help",    "Pascal vs C",        "Batch files",        "Memory managers",
    "Screen savers",       "Virus warning",      "Welcome new users",  "Off topic"};

constexpr std::array<const char*, 48> kWords = {
    "the",     "board",   "modem",   "packet",  "reply",   "message", "sysop",   "file",
    "door",    "night",   "call",    "line",    "busy",    "upload",  "download", "speed",
    "and",     "with",    "from",    "about",   "really",  "think",   "again",   "today",
    "quite",   "never",   "always",  "would",   "could",   "should",  "maybe",   "great",
    "slow",    "fast",    "node",    "echo",    "net",     "mail",    "reader",  "archive",
    "screen",  "colour",  "keyboard", "disk",   "memory",  "user",    "program", "friend"};

// Strips only spaces. Empty or all-space text gives an empty string.
std::string Trim(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(start, end - start + 1));
}

// Keeps the last two decimal digits with a leading zero: 7 gives "07" and 123 gives "23".
std::string TwoDigits(std::uint64_t n) {
  char buffer[3];
  std::snprintf(buffer, sizeof buffer, "%02u", static_cast<unsigned>(n % 100));
  return buffer;
}

// The draws happen in a fixed order, and the number of draws depends on earlier results, so any
// change here shifts every later message from the same seed. The odds are: status "+" 1 in 25; to
// the user 1 in 16, "ALL" 4 in 16, otherwise a further name draw; a reply 1 in 3.
MessageSpec GenerateMessage(SplitMix64& random, int conference, std::int64_t number, const std::string& user) {
  MessageSpec m;
  m.conference = conference;
  m.number = std::to_string(number);
  m.status = random.Below(25) == 0 ? '+' : ' ';
  m.date = TwoDigits(1 + random.Below(12)) + "-" + TwoDigits(1 + random.Below(28)) + "-24";
  m.time = TwoDigits(random.Below(24)) + ":" + TwoDigits(random.Below(60));
  m.from = kNames[random.Below(kNames.size())];
  std::uint64_t to = random.Below(16);
  m.to = to == 0 ? user : to < 5 ? "ALL" : kNames[random.Below(kNames.size())];
  bool isReply = random.Below(3) == 0;
  m.subject = std::string(isReply ? "Re: " : "") + kSubjects[random.Below(kSubjects.size())];
  // A reply refers to an earlier message number from 1 to number - 1. Message 1 never gets a
  // reference.
  if (isReply && number > 1) m.reference = std::to_string(1 + random.Below(static_cast<std::uint64_t>(number - 1)));
  m.hasText = true;
  // Each message gets 2 to 24 lines. One in eight is empty; the rest aim for 30-71 characters, and
  // one in six of those starts with "> ". Words are added until the length reaches the width, so a
  // line can run one word past it.
  std::uint64_t lineCount = 2 + random.Below(23);
  for (std::uint64_t i = 0; i < lineCount; ++i) {
    std::string line;
    std::uint64_t width = random.Below(8) == 0 ? 0 : 30 + random.Below(42);
    if (width > 0 && random.Below(6) == 0) line = "> ";
    while (line.size() < width) {
      if (!line.empty() && line.back() != ' ') line += ' ';
      line += kWords[random.Below(kWords.size())];
    }
    m.lines.push_back(std::move(line));
  }
  return m;
}

}  // namespace

// Described conferences come first. Each generator then adds numbers 1 to its count that are not
// yet known, named "Generated n". The stable sort orders by number and keeps described duplicates
// in file order.
std::vector<Conference> AllConferences(const PacketDescription& description) {
  std::vector<Conference> all = description.conferences;
  std::set<int> known;
  for (const Conference& c : all) known.insert(c.number);
  for (const GenerateSpec& g : description.generators) {
    for (int n = 1; n <= g.conferences; ++n) {
      if (known.insert(n).second) all.push_back({n, "Generated " + std::to_string(n)});
    }
  }
  std::stable_sort(all.begin(), all.end(), [](const Conference& a, const Conference& b) { return a.number < b.number; });
  return all;
}

// Each item is either an index into messages (zero or more) or a generator encoded as -1 - index,
// so -1 is generator 0 and -2 is generator 1. nextNumber and ordinal run across both kinds.
void ForEachMessage(const PacketDescription& description, const std::function<void(const MessageSpec&)>& visit) {
  std::string user = AsciiUpperCopy(Trim(description.user));
  std::int64_t nextNumber = 1;
  std::int64_t ordinal = 0;  // position in the file, explicit and generated alike
  // A message's own offset wins over the packet's "every K" rule.
  auto applyRule = [&](MessageSpec& m) {
    ++ordinal;
    const std::optional<BlockCountOffsetRule>& rule = description.blockCountOffsetRule;
    if (!m.blockCountOffset && rule && ordinal % rule->every == 0) m.blockCountOffset = rule->offset;
  };
  for (int item : description.items) {
    if (item >= 0) {
      MessageSpec m = description.messages[static_cast<std::size_t>(item)];
      if (!m.number) {
        // REP packets number each message by its conference; others take the running count.
        m.number = description.kind == PacketKind::kRep ? std::to_string(m.conference) : std::to_string(nextNumber);
      }
      if (!m.personal) m.personal = AsciiUpperCopy(Trim(m.to)) == user;
      ++nextNumber;
      applyRule(m);
      visit(m);
      continue;
    }
    const GenerateSpec& g = description.generators[static_cast<std::size_t>(-1 - item)];
    // Each generator restarts from its own seed, so its messages depend only on the seed and on
    // the numbers already used before it.
    SplitMix64 random(g.seed);
    for (std::int64_t i = 0; i < g.messages; ++i) {
      // Spreads messages evenly over conferences. With 10 messages and 3 conferences, i = 0-3 go
      // to 1, 4-6 to 2 and 7-9 to 3.
      int conference = 1 + static_cast<int>(i * g.conferences / g.messages);
      MessageSpec m = GenerateMessage(random, conference, nextNumber++, description.user);
      if (description.kind == PacketKind::kRep) m.number = std::to_string(conference);
      // Generated messages always recompute personal, comparing their to field, trimmed and
      // upper-cased, with the user.
      m.personal = AsciiUpperCopy(Trim(m.to)) == user;
      applyRule(m);
      visit(m);
    }
  }
}

}  // namespace tw::packet
