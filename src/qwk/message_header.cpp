/*
 * Converts QWK message blocks between their raw 128-byte form and MessageHeader, and reads a
 * message file by block number. ParseMessageHeader copies every text field with its padding, and
 * BuildMessageHeader writes it back, so a parsed header rebuilds the same block; the text fields
 * lie end to end from byte 1 to byte 121. ReadNumberField turns numeric fields such as the block
 * count into clamped integers. ConferenceNumbering decides for each packet whether the two
 * conference bytes count whole or by their low byte, and Notice must see a header before Read
 * interprets it. SplitText, JoinLines and TextBlocks move text between 0xE3-ended lines and padded
 * blocks, and MessageFile bounds every read by the whole blocks found when it was opened.
 */
#include "qwk/message_header.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tw {

namespace {

// Field offsets in the header block (the rest are in the header file).
constexpr std::size_t kMessageNumberAt = 1, kTimeAt = 16, kPasswordAt = 96,
                      kReferenceAt = 108, kActiveAt = 122, kLogicalAt = 125, kNetworkTagAt = 127;

// Copies width raw bytes starting at offset at, with trailing spaces and NULs kept, so the field
// rebuilds byte for byte.
std::string Field(std::span<const std::uint8_t, kBlockSize> block, std::size_t at, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(block.data()) + at, width);
}

// PadField makes the text exactly width bytes long first, so a long value never spills into the
// next field.
void Put(HeaderBlock& block, std::size_t at, std::size_t width, std::string_view text) {
  const std::string field = PadField(text, width);
  std::copy(field.begin(), field.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string TwoDigits(int value) {
  char text[16];
  // The double modulo keeps negatives in range: 2024 gives "24", 7 gives "07" and -5 gives "95".
  std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
  return text;
}

}  // namespace

MessageHeader ParseMessageHeader(std::span<const std::uint8_t, kBlockSize> block) {
  MessageHeader header;
  header.status = static_cast<char>(block[0]);
  header.messageNumber = Field(block, kMessageNumberAt, kMessageNumberWidth);
  header.date = Field(block, kDateAt, kDateWidth);
  header.time = Field(block, kTimeAt, kTimeWidth);
  header.to = Field(block, kToAt, kNameWidth);
  header.from = Field(block, kFromAt, kNameWidth);
  header.subject = Field(block, kSubjectAt, kNameWidth);
  header.password = Field(block, kPasswordAt, kPasswordWidth);
  header.referenceNumber = Field(block, kReferenceAt, kReferenceWidth);
  header.blockCount = Field(block, kBlockCountAt, kBlockCountWidth);
  header.activeFlag = block[kActiveAt];
  // The conference number is stored low byte first: bytes 0x05 and 0x02 give 0x0205, which is 517.
  header.conferenceNumber =
      static_cast<std::uint16_t>(block[kConferenceAt] | (static_cast<unsigned>(block[kConferenceAt + 1]) << 8));
  // The logical number, active flag and network tag are kept as raw bytes, so BuildMessageHeader
  // writes them back unchanged.
  header.logicalNumber = {block[kLogicalAt], block[kLogicalAt + 1]};
  header.networkTag = static_cast<char>(block[kNetworkTagAt]);
  return header;
}

HeaderBlock BuildMessageHeader(const MessageHeader& header) {
  HeaderBlock block;
  block.fill(' ');
  block[0] = static_cast<std::uint8_t>(header.status);
  Put(block, kMessageNumberAt, kMessageNumberWidth, header.messageNumber);
  Put(block, kDateAt, kDateWidth, header.date);
  Put(block, kTimeAt, kTimeWidth, header.time);
  Put(block, kToAt, kNameWidth, header.to);
  Put(block, kFromAt, kNameWidth, header.from);
  Put(block, kSubjectAt, kNameWidth, header.subject);
  Put(block, kPasswordAt, kPasswordWidth, header.password);
  Put(block, kReferenceAt, kReferenceWidth, header.referenceNumber);
  Put(block, kBlockCountAt, kBlockCountWidth, header.blockCount);
  block[kActiveAt] = header.activeFlag;
  // Low byte first, the mirror of ParseMessageHeader.
  block[kConferenceAt] = static_cast<std::uint8_t>(header.conferenceNumber & 0xFFu);
  block[kConferenceAt + 1] = static_cast<std::uint8_t>(header.conferenceNumber >> 8);
  block[kLogicalAt] = header.logicalNumber[0];
  block[kLogicalAt + 1] = header.logicalNumber[1];
  block[kNetworkTagAt] = static_cast<std::uint8_t>(header.networkTag);
  return block;
}

std::int32_t ReadNumberField(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // A '+' is consumed and leaves negative false.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Beyond this the value is clamped anyway; stop growing so that a long run
  // of digits can not reach infinity.
  constexpr double kCeiling = 1e12;
  double value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Past the ceiling, digits are still consumed but ignored, so the fraction test lands after
    // the whole digit run. 1e12 already lies far outside the 32-bit range that the result is
    // clamped to.
    if (value < kCeiling) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    // Each fraction digit is worth a tenth of the one before: "12.75" adds 0.7 and then 0.05 to
    // 12.
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) value += (text[i] - '0') * scale;
  }
  // nearbyint uses the current rounding mode, which is nearest with halves to even by default:
  // "2.5" gives 2 and "3.5" gives 4.
  value = std::nearbyint(negative ? -value : value);
  // The clamp is done in double before the cast, so the conversion stays defined: "99999999999"
  // yields 2147483647.
  value = std::clamp(value, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                     static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  return static_cast<std::int32_t>(value);
}

std::string PadField(std::string_view text, std::size_t width) {
  // substr cuts to width and resize pads: width 4 turns "AB" into "AB  " and "ABCDEF" into "ABCD".
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

ConferenceNumbering ConferenceNumbering::Of(std::vector<int> conferences) {
  // Sorting and dropping duplicates is what lets Knows use binary_search. A ConferenceNumbering
  // built any other way must keep known sorted.
  std::sort(conferences.begin(), conferences.end());
  conferences.erase(std::unique(conferences.begin(), conferences.end()), conferences.end());
  return ConferenceNumbering{std::move(conferences), false};
}

bool ConferenceNumbering::Knows(std::uint16_t stored) const {
  return std::binary_search(known.begin(), known.end(), int{stored});
}

void ConferenceNumbering::Notice(std::uint16_t stored) {
  // A high byte above this is taken for other data in byte 125.
  constexpr unsigned kHighByteLimit = 16;
  // Only the high byte is tested. An unknown 0x2A05 (high byte 42) turns byteMode on, while 0x0105
  // (high byte 1) never does. Nothing here turns the mode off again.
  if ((stored >> 8) > kHighByteLimit && !Knows(stored)) byteMode = true;
}

std::uint16_t ConferenceNumbering::Read(std::uint16_t stored) const {
  // Known numbers pass whole even in byte mode. Otherwise an unknown 0x2A05 reads as 5.
  if (!byteMode || Knows(stored)) return stored;
  return static_cast<std::uint16_t>(stored & 0xFFu);
}

std::uint16_t ApplyConferenceNumber(MessageHeader& header, ConferenceNumbering& numbering) {
  // Notice comes first, so the very header that carries other data in its high byte is already
  // read by its low byte.
  numbering.Notice(header.conferenceNumber);
  header.conferenceNumber = numbering.Read(header.conferenceNumber);
  return header.conferenceNumber;
}

std::vector<std::string> SplitText(std::string_view text, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < maxLines) {
    const std::size_t end = text.find(kLineEnd, start);
    if (end == std::string_view::npos) break;
    // The 0xE3 itself is left out of the line.
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Many boards end the last line with padding instead of 0xE3: what it
  // holds besides padding is still part of the message.
  if (lines.size() < maxLines && start < text.size()) {
    const std::string_view rest = text.substr(start);
    // The two-character view holds the NUL explicitly, because a plain literal would end at it.
    // For example, "HI\xE3YO  " gives "HI" and "YO", and a remainder of only spaces and NULs adds
    // no line.
    const std::size_t last = rest.find_last_not_of(std::string_view(" \0", 2));
    if (last != std::string_view::npos) lines.emplace_back(rest.substr(0, last + 1));
  }
  return lines;
}

bool LooksLikeHeader(std::span<const std::uint8_t, kBlockSize> block) {
  auto digit = [&block](std::size_t i) { return block[i] >= '0' && block[i] <= '9'; };
  auto separator = [&block](std::size_t i) { return block[i] == '-' || block[i] == '/'; };
  // The status byte must be printable ASCII.
  if (block[0] < 0x20 || block[0] > 0x7E) return false;
  // The date field, MM-DD-YY.
  for (std::size_t i : {0, 1, 3, 4, 6, 7})
    if (!digit(kDateAt + i)) return false;
  if (!separator(kDateAt + 2) || !separator(kDateAt + 5)) return false;
  // The block count: digits with blanks around them, at least 1.
  std::size_t i = kBlockCountAt;
  const std::size_t end = kBlockCountAt + kBlockCountWidth;
  while (i < end && block[i] == ' ') ++i;
  bool positive = false;
  std::size_t digits = 0;
  // positive records any non-zero digit, so "     0" fails while "    10" passes.
  for (; i < end && digit(i); ++i, ++digits) positive = positive || block[i] != '0';
  while (i < end && (block[i] == ' ' || block[i] == 0)) ++i;
  return digits > 0 && positive && i == end;
}

std::string JoinLines(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // Every line is ended, the last one included, so SplitText gives back the same lines for lines
    // that hold no 0xE3.
    text += kLineEnd;
  }
  return text;
}

std::string TextBlocks(std::string_view text) {
  std::string blocks(text);
  // 200 bytes become (1 + 1) * 128 = 256, with 56 spaces added.
  blocks.resize((text.size() / kBlockSize + 1) * kBlockSize, ' ');
  return blocks;
}

std::string HeaderDate(const DateTime& now) {
  // Month 3, day 9, year 2024 gives "03-09-24".
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year);
}

std::string HeaderTime(const DateTime& now) { return TwoDigits(now.hour) + ":" + TwoDigits(now.minute); }

MessageFile::MessageFile(const std::filesystem::path& hostPath) : file_(hostPath) {
  // A failed open leaves blockTotal_ at 0, so every read below refuses.
  if (!file_.IsOpen()) return;
  const std::int64_t size = file_.Size();
  // Integer division drops a trailing partial block: a 300-byte file holds 2 blocks.
  if (size > 0) blockTotal_ = size / kBlockSize;
}

MessageFile::~MessageFile() = default;

MessageFile::MessageFile(MessageFile&& other) noexcept
    : file_(std::move(other.file_)), blockTotal_(std::exchange(other.blockTotal_, 0)) {}

MessageFile& MessageFile::operator=(MessageFile&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    blockTotal_ = std::exchange(other.blockTotal_, 0);
  }
  return *this;
}

bool MessageFile::ReadAt(std::int64_t offset, void* data, std::size_t count) {
  // A short read counts as a failure.
  return file_.ReadAt(offset, data, count) == static_cast<std::int64_t>(count);
}

std::optional<HeaderBlock> MessageFile::ReadBlock(std::int64_t blockNumber) {
  if (!file_.IsOpen() || blockNumber < 1 || blockNumber > blockTotal_) return std::nullopt;
  HeaderBlock block;
  // Block n starts at byte (n - 1) * 128, so block 1 starts at 0.
  if (!ReadAt((blockNumber - 1) * kBlockSize, block.data(), kBlockSize)) return std::nullopt;
  return block;
}

std::optional<MessageHeader> MessageFile::ReadHeader(std::int64_t blockNumber) {
  const std::optional<HeaderBlock> block = ReadBlock(blockNumber);
  if (!block) return std::nullopt;
  return ParseMessageHeader(*block);
}

std::string MessageFile::ReadText(std::int64_t blockNumber, std::int64_t blockCount) {
  // A header in the last block has no text blocks after it, hence the >= test.
  if (!file_.IsOpen() || blockCount <= 1 || blockNumber < 1 || blockNumber >= blockTotal_) return {};
  // For example, with 10 blocks, a header at block 8 and a count of 5, the text would be blocks 9
  // to 12. It is cut to min(4, 2) = 2 blocks.
  const std::int64_t count = std::min(blockCount - 1, blockTotal_ - blockNumber);
  std::string text(static_cast<std::size_t>(count * kBlockSize), ' ');
  // Byte blockNumber * 128 is the start of the first text block. A failed read gives an empty text
  // rather than part of one.
  if (!ReadAt(blockNumber * kBlockSize, text.data(), text.size())) return {};
  return text;
}

std::int64_t MessageFile::ReadBlocks(std::int64_t first, std::int64_t count, std::vector<std::uint8_t>& out) {
  // Never more room than the file has blocks: a count may be absurd.
  const std::int64_t room = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(blockTotal_ - first + 1, 0));
  out.resize(static_cast<std::size_t>(room * kBlockSize));
  const std::int64_t taken = ReadBlocks(first, room, out.data());
  // The buffer shrinks to what was read, which is nothing when the read fails.
  out.resize(static_cast<std::size_t>(taken * kBlockSize));
  return taken;
}

ReadOnlyFile::Map MessageFile::MapBlocks() const {
  // The size comes from blockTotal_, so a trailing partial block is not mapped.
  return file_.MapBytes(static_cast<std::size_t>(blockTotal_ * kBlockSize));
}

std::int64_t MessageFile::ReadBlocks(std::int64_t first, std::int64_t count, std::uint8_t* out) {
  if (!file_.IsOpen() || first < 1 || first > blockTotal_ || count < 1) return 0;
  // The read is all or nothing: a short read returns 0 rather than a partial count.
  const std::int64_t taken = std::min(count, blockTotal_ - first + 1);
  if (!ReadAt((first - 1) * kBlockSize, out, static_cast<std::size_t>(taken * kBlockSize))) return 0;
  return taken;
}

}  // namespace tw
