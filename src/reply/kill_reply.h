#pragma once
// The Kill command: the stored reply on screen deleted from the REP message
// file, its index and the attachment tables, after the user says yes.
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// Asks "Kill this message?" and, on Y, removes the reply on screen
// (readerCurrentBlock, its block count, reply number messagePosition). The
// reader's message and index files are closed; the caller opens them again
// when replies are left. With none left, the REP packet already built and
// "attxref.dat" go too. Returns replyCount after the kill, or -1 when the
// answer was not Y or the files could not be written (the user is told), and
// every reply is as it was.
int KillReply(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
