#include "reader/message_match.h"

namespace tw {

bool MessageMatches(std::span<const std::uint8_t, kBlockSize> header, const ExtendedHeader* whole,
                    std::string_view text, const WildSearch& search) {
  const char* bytes = reinterpret_cast<const char*>(header.data());
  for (const std::size_t at : {kToAt, kFromAt, kSubjectAt})
    if (search.In(std::string_view(bytes + at, kNameWidth))) return true;
  // Whole names and subjects of a board that sends HEADERS.DAT (those in
  // QWKE lines are part of the text).
  if (whole && (search.In(whole->to) || search.In(whole->from) || search.In(whole->subject))) return true;
  return search.In(' ', text);
}

}  // namespace tw
