#pragma once
// The window that attaches a file to a reply: the file's name and the
// directory it is in, checked, and copied into the work directory under a
// name no file there has yet.
#include "session/packet_context.h"
#include "reply/compose_state.h"

namespace tw {

// True when the file was found and copied; attachment then holds its name
// (upper case), its directory (ending in "\") and the copy's name. False when
// the user left a field with Esc or the file could not be found or copied
// (the user has been told), so the question is asked again; the name is
// then empty.
bool AttachFile(PacketContext& ctx, ReplyAttachment& attachment);

}  // namespace tw
