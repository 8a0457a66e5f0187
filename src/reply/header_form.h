#pragma once
// The message header form: the first step of every reply and new message.
// In one window it edits the addressee, the subject, the private, route and
// header-in-reply answers, the conference, the attached file and the
// tagline, and ends with "Everything Ok? ".
#include "session/packet_context.h"
#include "reply/compose_state.h"
#include "reply/taglines.h"

namespace tw {

// True when the user accepted the form; the values are then in state (and
// HDRINREPLY in ctx.settings, which keeps the answer for the rest of the
// run). False when the user cancelled with Esc; the header may hold the
// values changed so far. draw picks the tagline for TAGTYPE "RAND".
bool HeaderForm(PacketContext& ctx, ComposeState& state, const TaglineDraw& draw);

}  // namespace tw
