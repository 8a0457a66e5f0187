/*
 * On each load, takes the kludge lines off the top of the text and merges the message's
 * HEADERS.DAT section. Converts UTF-8 text and names for the screen. When a name or subject is too
 * long for its header row, builds shownLines: those values, a blank line, then the text.
 */
#include "reader/message_extensions.h"

#include "text/strings.h"
#include "qwk/message_kludges.h"

namespace tw {

namespace {

// Only trailing spaces go; an all-space or empty value gives an empty string.
std::string TrimmedRight(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

std::vector<std::string> LongHeaderRows(const ReaderState& reader) {
  std::vector<std::string> rows;
  const struct {
    const char* label;
    const std::string& value;
  } fields[] = {{"To      : ", reader.extended.to},
                {"From    : ", reader.extended.from},
                {"Subject : ", reader.extended.subject}};
  for (const auto& f : fields)
    if (f.value.size() > kHeaderValueRoom) rows.push_back(f.label + f.value);
  return rows;
}

void ApplyMessageExtensions(PacketContext& ctx, ReaderState& reader) {
  // Cleared first, so nothing of the previous message survives when this one adds nothing.
  reader.extended = {};
  reader.utf8Lines.clear();
  reader.shownLines.clear();
  TopKludges top = TakeTopKludges(reader.messageLines, reader.header);
  // The packet-wide flag is set by the first message carrying QWKE lines and is not cleared here.
  if (top.qwke) ctx.packet.data.qwke = true;
  ExtendedHeader extended = std::move(top.fields);
  // The Replies conference reads the REP message file, which HEADERS.DAT
  // does not describe.
  if (!ctx.packet.conference.IsReplies()) {
    if (const ExtendedHeader* section = PacketHeadersDat(ctx).Find(HeaderOffset(reader.readerCurrentBlock)))
      extended.Merge(*section);
  }
  if (extended.utf8 || MarkedUtf8(reader.messageLines)) {
    extended.utf8 = true;
    // The UTF-8 lines are kept in utf8Lines; messageLines becomes the converted copy.
    reader.utf8Lines = std::move(reader.messageLines);
    reader.messageLines = Utf8LinesToCp437(reader.utf8Lines);
    for (std::string* field : {&extended.to, &extended.from, &extended.subject}) *field = Utf8TextToCp437(*field);
  }
  // A value no longer than the header's field adds nothing to it.
  const std::pair<std::string*, const std::string*> values[] = {{&extended.to, &reader.header.to},
                                                                {&extended.from, &reader.header.from},
                                                                {&extended.subject, &reader.header.subject}};
  // Compared against the stored field without its trailing spaces; a match is cleared and so never
  // gets a row of its own.
  for (const auto& [value, stored] : values)
    if (*value == TrimmedRight(*stored)) value->clear();
  reader.extended = std::move(extended);
  const std::vector<std::string> rows = LongHeaderRows(reader);
  // shownLines stays empty unless some value needs its own row.
  if (!rows.empty()) {
    for (const std::string& row : rows) reader.shownLines.Append(row);
    reader.shownLines.Append("");
    std::size_t offset = 0;
    for (std::size_t i = 0; i < reader.messageLines.size(); ++i, offset = reader.messageLines.NextLineStart(offset))
      reader.shownLines.Append(reader.messageLines.LineAt(offset));
  }
}

}  // namespace tw
