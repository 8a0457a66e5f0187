#pragma once
// The message record shared by "messages.dat" and the REP message file: files
// of 128-byte blocks numbered from 1, each message a header block followed by
// its text blocks, text lines ended by the byte 0xE3.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "files/read_only_file.h"

namespace tw {

inline constexpr int kBlockSize = 128;
inline constexpr char kLineEnd = static_cast<char>(0xE3);
inline constexpr std::uint8_t kActiveFlag = 0xE1;

using HeaderBlock = std::array<std::uint8_t, kBlockSize>;

// Offsets of the fields that are read straight from a block.
inline constexpr std::size_t kDateAt = 8, kToAt = 21, kFromAt = 46, kSubjectAt = 71, kBlockCountAt = 116,
                             kConferenceAt = 123;

// Widths of the text fields, in header order.
inline constexpr std::size_t kMessageNumberWidth = 7, kDateWidth = 8, kTimeWidth = 5, kNameWidth = 25,
                             kPasswordWidth = 12, kReferenceWidth = 8, kBlockCountWidth = 6;

// The 128-byte header block. Text fields hold their bytes as stored, padding
// included, so that a parsed header builds back to the same block; the
// builder pads short fields with spaces and cuts long ones to their width.
struct MessageHeader {
  char status = ' ';                  // " " "-" public, "+" "*" private
  std::string messageNumber;          // 7; a REP message holds its conference here
  std::string date;                   // 8, MM-DD-YY
  std::string time;                   // 5, HH:MM
  std::string to;                     // 25
  std::string from;                   // 25
  std::string subject;                // 25
  std::string password;               // 12
  std::string referenceNumber;        // 8
  std::string blockCount;             // 6, header block included
  std::uint8_t activeFlag = kActiveFlag;
  std::uint16_t conferenceNumber = 0;  // bytes 124-125, least significant first
  std::array<std::uint8_t, 2> logicalNumber{};
  char networkTag = ' ';

  bool IsPrivate() const { return status == '+' || status == '*'; }
};

MessageHeader ParseMessageHeader(std::span<const std::uint8_t, kBlockSize> block);
HeaderBlock BuildMessageHeader(const MessageHeader& header);

// A numeric text field read as a decimal number: leading blanks skipped, an
// optional sign, digits and an optional fraction; reading stops at the first
// character that cannot continue the number; no digits read as 0. The value is
// rounded to the nearest integer (halves to even) and held within the 32-bit
// range, so an absurd field can not overflow anything.
std::int32_t ReadNumberField(std::string_view text);

// A field for the header: the text cut to width, padded with spaces.
std::string PadField(std::string_view text, std::size_t width);

// The block count field of a header read as a number.
inline std::int32_t BlockCountOf(const MessageHeader& header) { return ReadNumberField(header.blockCount); }

// How the headers of one packet give their conference numbers. Some packets
// keep the number in byte 124 alone and other data in byte 125. A stored
// number that is one of the packet's conferences (known, from control.dat and
// the index files) is always taken whole, so conferences up to 65535 read as
// they are. Any other stored number with a high byte above 16 switches
// byteMode on; while it is on, a number the packet does not know counts by
// its low byte alone.
struct ConferenceNumbering {
  std::vector<int> known;  // sorted
  bool byteMode = false;   // off when a packet is opened

  static ConferenceNumbering Of(std::vector<int> conferences);
  bool Knows(std::uint16_t stored) const;
  // Switches byteMode on when stored asks for it.
  void Notice(std::uint16_t stored);
  // The conference a stored number stands for.
  std::uint16_t Read(std::uint16_t stored) const;
};

// The conference number rule of the message display: notices the header's
// number, then replaces it by the conference found, which is returned.
std::uint16_t ApplyConferenceNumber(MessageHeader& header, ConferenceNumbering& numbering);

// The lines of a message text: cut at each 0xE3, the 0xE3 bytes dropped.
// After the last 0xE3, spaces and NULs are padding; anything else there is a
// last line written without its 0xE3 and is kept, its padding cut off. At
// most maxLines lines.
std::vector<std::string> SplitText(std::string_view text, std::size_t maxLines = SIZE_MAX);
// Lines joined as a message text: each followed by 0xE3.
std::string JoinLines(std::span<const std::string> lines);
// The text blocks of a message text as the REP writer stores them: the text
// cut into 128-byte blocks, the last one holding the remainder padded with
// spaces; always length / 128 + 1 blocks, so a text whose length is a
// multiple of 128 ends with a block of spaces.
std::string TextBlocks(std::string_view text);

// Whether a block can be a message header: a printable status byte, a date
// field of the form MM-DD-YY (or MM/DD/YY) and a block count of at least 1
// written in digits. Text blocks almost never pass; it is what finding the
// messages of a file whose block counts are wrong relies on.
bool LooksLikeHeader(std::span<const std::uint8_t, kBlockSize> block);

// Date and time fields of a clock reading: "MM-DD-YY" and "HH:MM".
std::string HeaderDate(const DateTime& now);
std::string HeaderTime(const DateTime& now);

// A message file opened for reading blocks. Block numbers are 64-bit: the
// reader has no 32767-block limit. Reads never go past the end of the file,
// so a count or block number from a packet can not make it read or allocate
// more than the file holds.
// Reads at offsets through ReadOnlyFile: no stream buffer to throw away on
// every jump from an index entry to its message, which is what a search
// through a conference does; each call is one read.
class MessageFile {
 public:
  // Opens the file; IsOpen() tells whether that worked.
  explicit MessageFile(const std::filesystem::path& hostPath);
  ~MessageFile();
  MessageFile(MessageFile&& other) noexcept;
  MessageFile& operator=(MessageFile&& other) noexcept;
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;
  bool IsOpen() const { return file_.IsOpen(); }
  // Whole blocks in the file.
  std::int64_t BlockTotal() const { return blockTotal_; }
  // Block n (from 1); nullopt when it is not a whole block of the file.
  std::optional<HeaderBlock> ReadBlock(std::int64_t blockNumber);
  std::optional<MessageHeader> ReadHeader(std::int64_t blockNumber);
  // Blocks blockNumber + 1 to blockNumber + blockCount - 1 joined; the part
  // that lies past the end of the file is left out. A count of 1 or less
  // gives an empty text.
  std::string ReadText(std::int64_t blockNumber, std::int64_t blockCount);
  // Up to count whole blocks from block first on, into out; the number read
  // (0 when first is not a block of the file).
  std::int64_t ReadBlocks(std::int64_t first, std::int64_t count, std::vector<std::uint8_t>& out);
  // The same into out, which holds count blocks; reused buffers need no
  // clearing.
  std::int64_t ReadBlocks(std::int64_t first, std::int64_t count, std::uint8_t* out);
  // Every whole block mapped read-only (block n at (n - 1) * kBlockSize);
  // empty when that can not be done.
  ReadOnlyFile::Map MapBlocks() const;

 private:
  // Reads count bytes at offset; false unless all of them were read.
  bool ReadAt(std::int64_t offset, void* data, std::size_t count);
  ReadOnlyFile file_;
  std::int64_t blockTotal_ = 0;
};

}  // namespace tw
