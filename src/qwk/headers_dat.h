#pragma once
// HEADERS.DAT, the header file that boards of today add to QWK (and REP)
// packets: an INI file with one section per message, named by the byte offset
// of the message's header block in the message file, in hexadecimal, holding
// the whole To, From and Subject and fields the 128-byte header has no room
// for. Keys are compared without regard to case; "Key: value" and
// "Key = value" both read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tw {

// What a message says beyond its 128-byte header. Empty texts were not given.
struct ExtendedHeader {
  std::string to;
  std::string from;
  std::string subject;
  std::string messageId;
  std::string inReplyTo;
  std::string whenWritten;
  std::string timeZone;  // @TZ
  std::optional<int> conference;
  bool utf8 = false;

  // Fields of other take the place of this one's where they are given.
  void Merge(const ExtendedHeader& other);
};

class HeadersDat {
 public:
  // One cheap pass over the text finds where each section starts; a
  // section's keys are read when a message first asks for it, so a packet of
  // many messages pays only for those shown. Lines that are neither a
  // section nor a key are passed over, and a section name that is no
  // hexadecimal number opens a section that no message finds.
  static HeadersDat Parse(std::string text);
  // The section of the message whose header block starts at byte offset.
  const ExtendedHeader* Find(std::int64_t offset) const;
  bool empty() const { return ranges_.empty(); }
  std::size_t size() const { return ranges_.size(); }

 private:
  std::string text_;
  // Each section's lines: from the line after its name to the next section.
  std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> ranges_;
  mutable std::unordered_map<std::int64_t, ExtendedHeader> read_;
};

// HEADERS.DAT at hostPath; an empty one when there is no such file.
HeadersDat ReadHeadersDat(const std::filesystem::path& hostPath);

// The byte offset of the header in block blockNumber (from 1).
inline std::int64_t HeaderOffset(std::int64_t blockNumber) { return (blockNumber - 1) * 128; }

// A section for a message whose header starts at offset: the given To,
// From, Subject, Message-ID, In-Reply-To and WhenWritten, lines ended by
// CR LF and the section by an empty line.
std::string HeadersDatSection(std::int64_t offset, const ExtendedHeader& fields);

}  // namespace tw
