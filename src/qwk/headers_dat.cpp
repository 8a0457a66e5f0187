/*
 * Loads HEADERS.DAT text and writes new sections for it. ReadHeadersDat reads the file whole and
 * passes it to Parse, which only records each section's byte range, keyed by the offset its
 * hexadecimal name decodes to. Find later reads one such range into an ExtendedHeader through Trim
 * and SetField, and caches it in read_, so each section is parsed at most once. Merge lays one
 * header's given fields over another's. HeadersDatSection produces text that Parse reads back.
 */
#include "qwk/headers_dat.h"

#include <charconv>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "text/strings.h"

namespace tw {

namespace {

// Also drops a trailing CR, so lines ended by CR LF read like lines ended by LF once the text is
// split at '\n'.
std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

bool IsTrue(std::string_view value) {
  return EqualsNoCase(value, "true") || EqualsNoCase(value, "yes") || value == "1";
}

// Keys not listed here are ignored. Conference keeps a leading decimal number only when it lies in
// 0 to 65535, so "70000" leaves the field unset.
void SetField(ExtendedHeader& h, std::string_view key, std::string_view value) {
  if (EqualsNoCase(key, "To")) {
    h.to = value;
  } else if (EqualsNoCase(key, "From")) {
    h.from = value;
  } else if (EqualsNoCase(key, "Subject")) {
    h.subject = value;
  } else if (EqualsNoCase(key, "Message-ID")) {
    h.messageId = value;
  } else if (EqualsNoCase(key, "In-Reply-To")) {
    h.inReplyTo = value;
  } else if (EqualsNoCase(key, "WhenWritten")) {
    h.whenWritten = value;
  } else if (EqualsNoCase(key, "Utf8")) {
    h.utf8 = IsTrue(value);
  } else if (EqualsNoCase(key, "Conference")) {
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec == std::errc() && number >= 0 && number <= 65535) h.conference = number;
  }
}

}  // namespace

// Only given values win: empty texts and an unset conference leave this header's fields as they
// are, and utf8 can be turned on but never off.
void ExtendedHeader::Merge(const ExtendedHeader& other) {
  for (auto field : {&ExtendedHeader::to, &ExtendedHeader::from, &ExtendedHeader::subject,
                     &ExtendedHeader::messageId, &ExtendedHeader::inReplyTo, &ExtendedHeader::whenWritten,
                     &ExtendedHeader::timeZone}) {
    if (!(other.*field).empty()) this->*field = other.*field;
  }
  if (other.conference) conference = other.conference;
  if (other.utf8) utf8 = true;
}

HeadersDat HeadersDat::Parse(std::string text) {
  HeadersDat result;
  result.text_ = std::move(text);
  const std::string_view all = result.text_;
  std::pair<std::size_t, std::size_t>* open = nullptr;  // the section being measured
  std::size_t at = 0;
  while (at < all.size()) {
    // A last line without '\n' ends at the end of the text; at then steps one past the newline.
    const std::size_t end = std::min(all.find('\n', at), all.size());
    const std::size_t first = all.find_first_not_of(" \t", at);
    if (first < end && all[first] == '[') {
      // The open section ends where this bracket line starts, whether or not the new name turns
      // out to be valid.
      if (open) open->second = at;
      open = nullptr;
      const std::string_view line = Trim(all.substr(first, end - first));
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) {
        const std::string_view name = Trim(line.substr(1, close - 1));
        std::int64_t offset = 0;
        // Base 16 with no prefix: "[80]" gives offset 128 (block 2 by HeaderOffset), while
        // "[0x80]" stops at 'x' and is rejected.
        auto [stop, ec] = std::from_chars(name.data(), name.data() + name.size(), offset, 16);
        if (ec == std::errc() && stop == name.data() + name.size() && offset >= 0) {
          // A repeated name replaces the earlier range. The pointer stays valid when later
          // insertions rehash the map.
          open = &result.ranges_[offset];
          *open = {std::min(end + 1, all.size()), all.size()};
        }
      }
    }
    at = end + 1;
  }
  if (open) open->second = all.size();
  return result;
}

const ExtendedHeader* HeadersDat::Find(std::int64_t offset) const {
  // Later calls return the cached entry, whose address stays valid as other offsets are added to
  // read_.
  if (const auto done = read_.find(offset); done != read_.end()) return &done->second;
  const auto range = ranges_.find(offset);
  if (range == ranges_.end()) return nullptr;
  ExtendedHeader& fields = read_[offset];
  std::string_view lines = std::string_view(text_).substr(range->second.first, range->second.second - range->second.first);
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = Trim(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    // Lines starting with ';' are comments.
    if (line.empty() || line.front() == ';') continue;
    // The first "=" or ":" ends the key: values (Message-IDs, times) hold
    // colons of their own.
    const std::size_t separator = line.find_first_of("=:");
    if (separator == std::string_view::npos) continue;
    SetField(fields, Trim(line.substr(0, separator)), Trim(line.substr(separator + 1)));
  }
  return &fields;
}

HeadersDat ReadHeadersDat(const std::filesystem::path& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return {};
  // The whole file in one read where its size is known: a stream iterator
  // takes it a byte at a time, which a board's file of thousands of
  // sections makes the first message shown wait for.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  // When the size cannot be told, the stream is read from the start byte by byte instead.
  if (size <= 0 || !in) {
    in.clear();
    in.seekg(0);
    return HeadersDat::Parse(std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), size);
  // gcount cuts the buffer down when the file gives fewer bytes than its reported size.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return HeadersDat::Parse(std::move(text));
}

std::string HeadersDatSection(std::int64_t offset, const ExtendedHeader& fields) {
  char name[32];
  // Lower-case hex, so offset 128 gives "[80]", which Parse reads back. 32 bytes hold any 64-bit
  // value with its brackets and CR LF.
  std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(offset));
  std::string section = name;
  const auto add = [&section](const char* key, const std::string& value) {
    // Empty fields are left out. Conference, utf8 and timeZone are never written.
    if (!value.empty()) section += std::string(key) + ": " + value + "\r\n";
  };
  add("To", fields.to);
  add("From", fields.from);
  add("Subject", fields.subject);
  add("Message-ID", fields.messageId);
  add("In-Reply-To", fields.inReplyTo);
  add("WhenWritten", fields.whenWritten);
  return section + "\r\n";
}

}  // namespace tw
