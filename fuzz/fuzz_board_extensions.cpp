// What boards of today add to a packet, from any bytes: HEADERS.DAT (every
// section found and read), TOREADER.EXT's AREA lines, the kludge lines at
// the top of a text and UTF-8 text for the screen. The input is split at its
// first NUL: the part before it is the file, the part after the text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "qwk/headers_dat.h"
#include "qwk/message_kludges.h"
#include "qwk/toreader_ext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view file = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const tw::HeadersDat headers = tw::HeadersDat::Parse(std::string(file));
  for (std::int64_t offset = 0; offset < 4096; offset += 128) {
    const tw::ExtendedHeader* fields = headers.Find(offset);
    // Asked again, the same section comes back.
    if (fields != headers.Find(offset)) abort();
  }
  for (const int area : tw::ToReaderAreas(file))
    if (area < 0 || area > 65535) abort();

  tw::MessageText lines = tw::MessageText::FromText(std::string(text));
  const std::size_t before = lines.size();
  tw::MessageHeader header;
  header.to = tw::PadField(file.substr(0, 25), 25);
  const tw::TopKludges top = tw::TakeTopKludges(lines, header);
  if (lines.size() + top.hidden.size() != before) abort();
  // Every character, whole or not, is at most one cell.
  if (tw::Utf8TextToCp437(text).size() > text.size()) abort();
  return 0;
}
