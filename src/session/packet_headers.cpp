/*
 * Reads the packet's HEADERS.DAT from the work directory only on first request, then keeps it in
 * the packet data for later calls.
 */
#include "session/packet_headers.h"

#include "qwk/work_files.h"

namespace tw {

const HeadersDat& PacketHeadersDat(PacketContext& ctx) {
  std::optional<HeadersDat>& dat = ctx.packet.data.headersDat;
  if (!dat) dat = ReadHeadersDat(WorkFilePath(ctx.files, ctx.packet.data.workDirectory, kHeadersDatName));
  return *dat;
}

}  // namespace tw
