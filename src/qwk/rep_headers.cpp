#include "qwk/rep_headers.h"

#include <cstdint>
#include <map>
#include <utility>

#include "text/strings.h"
#include "qwk/message_header.h"
#include "qwk/message_kludges.h"
#include "qwk/message_scan.h"

namespace tw {

namespace {

using MessageKey = std::pair<int, std::int32_t>;  // conference, message number

// Where each message of the packet starts, by conference and number: the
// headers alone are read.
std::map<MessageKey, std::int64_t> MessageBlocks(MessageFile& messages, const HeadersDat& headers) {
  std::map<MessageKey, std::int64_t> blocks;
  ScanMessages(messages, [&](std::int64_t block, std::span<const std::uint8_t, kBlockSize> bytes) {
    const MessageHeader header = ParseMessageHeader(bytes);
    const ExtendedHeader* section = headers.Find(HeaderOffset(block));
    const int conference = section && section->conference ? *section->conference : header.conferenceNumber;
    blocks.emplace(MessageKey{conference, ReadNumberField(header.messageNumber)}, block);
  });
  return blocks;
}

// The Message-ID of the message at block: its HEADERS.DAT section's, else
// its @MSGID kludge's.
std::string MessageIdAt(MessageFile& messages, std::int64_t block, const HeadersDat& headers) {
  if (const ExtendedHeader* section = headers.Find(HeaderOffset(block)); section && !section->messageId.empty())
    return section->messageId;
  const std::optional<MessageHeader> header = messages.ReadHeader(block);
  if (!header) return {};
  MessageText lines = MessageText::FromText(messages.ReadText(block, BlockCountOf(*header)));
  return TakeTopKludges(lines, *header).fields.messageId;
}

}  // namespace

std::string RepHeadersDatText(const std::filesystem::path& repMessageFile, const std::filesystem::path& messagesDat,
                              const HeadersDat& packetHeaders) {
  MessageFile replies(repMessageFile);
  if (!replies.IsOpen()) return {};
  MessageFile messages(messagesDat);
  const std::map<MessageKey, std::int64_t> answered =
      messages.IsOpen() ? MessageBlocks(messages, packetHeaders) : std::map<MessageKey, std::int64_t>();
  std::string text;
  // Block 1 holds the board's id; the replies follow it one after another.
  for (std::int64_t block = 2; block <= replies.BlockTotal();) {
    const std::optional<MessageHeader> header = replies.ReadHeader(block);
    if (!header) break;
    const std::int64_t count = std::max<std::int64_t>(1, BlockCountOf(*header));
    MessageText lines = MessageText::FromText(replies.ReadText(block, count));
    ExtendedHeader fields = TakeTopKludges(lines, *header).fields;
    fields.from.clear();
    const std::int32_t reference = ReadNumberField(header->referenceNumber);
    if (reference != 0) {
      const auto original = answered.find(MessageKey{ReadNumberField(header->messageNumber), reference});
      if (original != answered.end()) fields.inReplyTo = MessageIdAt(messages, original->second, packetHeaders);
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
