#include "app/open_packet.h"

namespace tw {

Next OpenPacket(App& app, std::string_view /*packetFileName*/, std::string_view /*packetItem*/) {
  // Every showing of the packet list moves the highlight one item on; take
  // that back so the packet stays highlighted.
  --app.state.listSelection;
  return Next::PacketList;
}

}  // namespace tw
