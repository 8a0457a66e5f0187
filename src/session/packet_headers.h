#pragma once
// The open packet's HEADERS.DAT, read when it is first asked for: opening a
// packet does not wait for it.
#include "session/packet_context.h"
#include "qwk/headers_dat.h"

namespace tw {

inline constexpr std::string_view kHeadersDatName = "HEADERS.DAT";

// The packet's HEADERS.DAT; an empty one when the packet came without it.
const HeadersDat& PacketHeadersDat(PacketContext& ctx);

}  // namespace tw
