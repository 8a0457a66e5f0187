/*
 * Reads and writes two comma-separated attachment lists. In the cross-reference, line i names the
 * stored file and the attachment name of reply i+1. Attached-file lines hold two numbers and two
 * names. Every name read or written passes through SafeBareName.
 */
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
    // For example, "a,,b" yields "a", "" and "b", and an empty line yields one empty field, so
    // fields[0] always exists.
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string SafeField(std::string_view field) { return SafeBareName(TrimText(field)); }

}  // namespace

ReplyAttachments LoadAttachXref(const std::vector<std::string>& lines) {
  // Index 0 is left unused so that the index equals the reply number; the size is at least
  // kAttachEntries and always leaves a slot for every line.
  ReplyAttachments attachments(std::max(kAttachEntries, lines.size() + 1));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string_view> fields = Fields(lines[i]);
    std::string stored = SafeField(fields[0]);
    // A line whose first field sanitizes to nothing leaves its slot empty, but later lines keep
    // their reply numbers.
    if (stored.empty()) continue;
    attachments[i + 1].storedName = stored;
    attachments[i + 1].name = fields.size() > 1 ? SafeField(fields[1]) : std::string();
  }
  return attachments;
}

std::string AttachXrefText(int replyCount, const ReplyAttachments& attachments) {
  auto storedOf = [&](int k) -> std::string {
    const auto index = static_cast<std::size_t>(k);
    // A reply counts as attached only when it has a name, and its stored name is sanitized again
    // before output.
    if (index >= attachments.size() || attachments[index].name.empty()) return {};
    return SafeBareName(attachments[index].storedName);
  };
  bool any = false;
  for (int k = 1; k <= replyCount && !any; ++k) any = !storedOf(k).empty();
  // With no attachment among replies 1 to replyCount, the text is empty.
  if (!any) return {};
  std::string text;
  for (int k = 1; k <= replyCount; ++k) {
    if (const std::string stored = storedOf(k); !stored.empty())
      text += stored + "," + AsciiUpperCopy(attachments[static_cast<std::size_t>(k)].name);
    // Every reply gets a line, blank when it has no attachment, so line position keeps matching
    // reply number: with replies 1 and 3 attached the text has three lines, the second empty.
    text += "\r\n";
  }
  return text;
}

AttachedFileRecord ParseAttachedLine(std::string_view line) {
  std::vector<std::string_view> fields = Fields(line);
  AttachedFileRecord record;
  // Fields that are absent leave the record's defaults in place.
  record.first = ReadNumberField(fields[0]);
  if (fields.size() > 1) record.second = ReadNumberField(fields[1]);
  if (fields.size() > 2) record.storedName = SafeField(fields[2]);
  if (fields.size() > 3) record.extractName = SafeField(fields[3]);
  return record;
}

}  // namespace tw
