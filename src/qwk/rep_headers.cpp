#include "qwk/rep_headers.h"

#include <cstdint>
#include <map>
#include <utility>

#include "console/strings.h"
#include "qwk/message_header.h"
#include "qwk/message_kludges.h"
#include "qwk/message_scan.h"

namespace tw {

namespace {

using MessageKey = std::pair<int, std::int32_t>;  // conference, message number

// The Message-IDs of the packet's messages by conference and number.
std::map<MessageKey, std::string> MessageIds(const std::filesystem::path& messagesDat, const HeadersDat& headers) {
  std::map<MessageKey, std::string> ids;
  MessageFile messages(messagesDat);
  if (!messages.IsOpen()) return ids;
  ScanMessages(messages, [&](std::int64_t block, std::span<const std::uint8_t, kBlockSize> bytes) {
    const ExtendedHeader* section = headers.Find(HeaderOffset(block));
    if (!section || section->messageId.empty()) return;
    const MessageHeader header = ParseMessageHeader(bytes);
    const int conference = section->conference.value_or(header.conferenceNumber);
    ids.emplace(MessageKey{conference, ReadNumberField(header.messageNumber)}, section->messageId);
  });
  return ids;
}

}  // namespace

std::string RepHeadersDatText(const std::filesystem::path& repMessageFile, const std::filesystem::path& messagesDat,
                              const HeadersDat& packetHeaders) {
  MessageFile replies(repMessageFile);
  if (!replies.IsOpen()) return {};
  const std::map<MessageKey, std::string> ids = MessageIds(messagesDat, packetHeaders);
  std::string text;
  // Block 1 holds the board's id; the replies follow it one after another.
  for (std::int64_t block = 2; block <= replies.BlockTotal();) {
    const std::optional<MessageHeader> header = replies.ReadHeader(block);
    if (!header) break;
    const std::int64_t count = std::max<std::int64_t>(1, BlockCountOf(*header));
    MessageText lines = MessageText::FromText(replies.ReadText(block, count));
    ExtendedHeader fields = TakeTopKludges(lines, *header).fields;
    fields.from.clear();
    const std::int32_t answered = ReadNumberField(header->referenceNumber);
    if (answered != 0) {
      const auto id = ids.find(MessageKey{ReadNumberField(header->messageNumber), answered});
      if (id != ids.end()) fields.inReplyTo = id->second;
    }
    if (!fields.to.empty() || !fields.subject.empty() || !fields.inReplyTo.empty()) {
      // A value that fits the header is there already; the section gives it
      // whole all the same, so the board need not look in two places.
      if (fields.to.empty()) fields.to = TrimText(header->to);
      if (fields.subject.empty()) fields.subject = TrimText(header->subject);
      text += HeadersDatSection(HeaderOffset(block), fields);
    }
    block += count;
  }
  return text;
}

}  // namespace tw
