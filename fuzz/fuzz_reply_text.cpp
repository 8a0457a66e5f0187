// The text the editor left in "reply.msg", from any bytes: read back as the
// program reads it (UTF-8 to code page 437, lines, macros, the tagline), and
// cut into the REP message file's blocks. Every byte that is no line end (and
// no Ctrl-Z at the very end) is in a line; the blocks hold the text whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "qwk/message_header.h"
#include "reply/header_macros.h"
#include "reply/reply_text.h"
#include "text/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  tw::MacroValues values;
  values.to = input.ConsumeRandomLengthString(40);
  values.from = "ANN USER";
  values.subject = input.ConsumeRandomLengthString(40);
  values.conferenceName = "#SUBJECT##TO#";
  const std::string tagline = input.ConsumeRandomLengthString(80);
  const bool utf8 = input.ConsumeBool();
  std::string bytes = input.ConsumeRemainingBytesAsString();
  if (utf8) bytes = tw::Utf8ToCp437(bytes);

  const std::vector<std::string> lines = tw::SplitReplyLines(bytes);
  std::size_t lineBytes = 0;
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) abort();
    lineBytes += line.size();
  }
  if (lineBytes > bytes.size()) abort();
  // Only a last Ctrl-Z ends the text: every other byte that is no line end
  // is in a line.
  std::size_t textBytes = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k)
    if (bytes[k] != '\r' && bytes[k] != '\n' && !(k + 1 == bytes.size() && bytes[k] == '\x1a')) ++textBytes;
  if (textBytes != lineBytes) abort();

  const std::string reply = tw::ReplyTextFromLines(
      lines, tagline, [&](std::string_view line) { return tw::ExpandMacros(line, values); });
  const std::string blocks = tw::TextBlocks(reply);
  if (blocks.size() % tw::kBlockSize != 0 || blocks.size() < reply.size()) abort();
  if (blocks.compare(0, reply.size(), reply) != 0) abort();
  return 0;
}
