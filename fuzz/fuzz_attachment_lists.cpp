// "attached.lst" and "attxref.dat" lines from any bytes: every name that comes
// out must be a safe bare name.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "qwk/attachment_lists.h"

namespace {

// A name passes with at most 12 bytes, none below 32, no slash, backslash or colon, and not "." or
// ".."; an empty name passes, as the loop checks nothing.
bool SafeName(const std::string& name) {
  if (name.size() > 12 || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 32 || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splitting at each newline turns "a\nb\n" into "a", "b" and a last empty line, and empty input
  // into one empty line; at most 6000 lines are kept.
  while (start <= text.size() && lines.size() < 6000) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& line : lines) {
    tw::AttachedFileRecord record = tw::ParseAttachedLine(line);
    if (!SafeName(record.storedName) || !SafeName(record.extractName)) abort();
  }
  const tw::ReplyAttachments attachments = tw::LoadAttachXref(lines);
  // The loaded table must hold at least kAttachEntries entries and one more than there are lines.
  if (attachments.size() < tw::kAttachEntries || attachments.size() < lines.size() + 1) abort();
  for (const tw::ReplyAttachment& attachment : attachments)
    if (!SafeName(attachment.storedName) || !SafeName(attachment.name)) abort();
  return 0;
}
