#include "qwk/headers_dat.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "console/strings.h"

namespace tw {

namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

bool IsTrue(std::string_view value) {
  return EqualsNoCase(value, "true") || EqualsNoCase(value, "yes") || value == "1";
}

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

void ExtendedHeader::Merge(const ExtendedHeader& other) {
  for (auto field : {&ExtendedHeader::to, &ExtendedHeader::from, &ExtendedHeader::subject,
                     &ExtendedHeader::messageId, &ExtendedHeader::inReplyTo, &ExtendedHeader::whenWritten,
                     &ExtendedHeader::timeZone}) {
    if (!(other.*field).empty()) this->*field = other.*field;
  }
  if (other.conference) conference = other.conference;
  if (other.utf8) utf8 = true;
}

HeadersDat HeadersDat::Parse(std::string_view text) {
  HeadersDat result;
  ExtendedHeader* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      current = nullptr;
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      const std::string_view name = Trim(line.substr(1, close - 1));
      std::int64_t offset = 0;
      auto [stop, ec] = std::from_chars(name.data(), name.data() + name.size(), offset, 16);
      if (ec == std::errc() && stop == name.data() + name.size() && offset >= 0) current = &result.sections_[offset];
      continue;
    }
    if (!current) continue;
    // The first "=" or ":" ends the key: values (Message-IDs, times) hold
    // colons of their own.
    const std::size_t separator = line.find_first_of("=:");
    if (separator == std::string_view::npos) continue;
    SetField(*current, Trim(line.substr(0, separator)), Trim(line.substr(separator + 1)));
  }
  return result;
}

const ExtendedHeader* HeadersDat::Find(std::int64_t offset) const {
  const auto found = sections_.find(offset);
  return found == sections_.end() ? nullptr : &found->second;
}

HeadersDat ReadHeadersDat(const std::filesystem::path& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  return HeadersDat::Parse(text);
}

std::string HeadersDatSection(std::int64_t offset, const ExtendedHeader& fields) {
  char name[32];
  std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(offset));
  std::string section = name;
  const auto add = [&section](const char* key, const std::string& value) {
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
