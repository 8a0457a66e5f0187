#include "reader/read_conference.h"

namespace tw {

// The message reader is being built separately; until it is, opening a
// conference goes straight back to the list and changes no read state.
PacketExit ReadConference(ReaderContext&) { return PacketExit::ToPacketList; }

}  // namespace tw
