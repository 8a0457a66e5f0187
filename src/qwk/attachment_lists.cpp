#include "qwk/attachment_lists.h"

#include <algorithm>

#include "text/strings.h"
#include "qwk/message_header.h"
#include "qwk/safe_name.h"

namespace tw {

namespace {

// The comma-separated fields of a line; there is always at least one.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string SafeField(std::string_view field) { return SafeBareName(TrimText(field)); }

}  // namespace

void LoadAttachXref(const std::vector<std::string>& lines, std::vector<std::string>& storedNames,
                    std::vector<std::string>& names) {
  std::size_t size = std::max(kAttachEntries, lines.size() + 1);
  storedNames.assign(size, {});
  names.assign(size, {});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string_view> fields = Fields(lines[i]);
    std::string stored = SafeField(fields[0]);
    if (stored.empty()) continue;
    storedNames[i + 1] = stored;
    names[i + 1] = fields.size() > 1 ? SafeField(fields[1]) : std::string();
  }
}

std::string AttachXrefText(int replyCount, const std::vector<std::string>& storedNames,
                           const std::vector<std::string>& names) {
  auto storedOf = [&](int k) -> std::string {
    const auto index = static_cast<std::size_t>(k);
    if (index >= names.size() || index >= storedNames.size() || names[index].empty()) return {};
    return SafeBareName(storedNames[index]);
  };
  bool any = false;
  for (int k = 1; k <= replyCount && !any; ++k) any = !storedOf(k).empty();
  if (!any) return {};
  std::string text;
  for (int k = 1; k <= replyCount; ++k) {
    if (const std::string stored = storedOf(k); !stored.empty())
      text += stored + "," + AsciiUpperCopy(names[static_cast<std::size_t>(k)]);
    text += "\r\n";
  }
  return text;
}

AttachedFileRecord ParseAttachedLine(std::string_view line) {
  std::vector<std::string_view> fields = Fields(line);
  AttachedFileRecord record;
  record.first = ReadNumberField(fields[0]);
  if (fields.size() > 1) record.second = ReadNumberField(fields[1]);
  if (fields.size() > 2) record.storedName = SafeField(fields[2]);
  if (fields.size() > 3) record.extractName = SafeField(fields[3]);
  return record;
}

}  // namespace tw
