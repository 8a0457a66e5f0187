#pragma once
// Whether a message holds the search text: the one test Locate and the
// search over the whole packet share.
#include <cstdint>
#include <span>
#include <string_view>

#include "qwk/headers_dat.h"
#include "qwk/message_header.h"
#include "text/strings.h"

namespace tw {

// The To, From and Subject fields as they stand in the header block, then
// the whole names and subject of the message's HEADERS.DAT section (whole:
// nullptr when it has none), then the text with one space in front.
bool MessageMatches(std::span<const std::uint8_t, kBlockSize> header, const ExtendedHeader* whole,
                    std::string_view text, const WildSearch& search);

}  // namespace tw
