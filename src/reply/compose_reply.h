#pragma once
// Composing a reply or a new message: the header form, "reply.msg" prepared
// in the work directory, the user's editor on it, the text read back with
// its macros expanded and the tear and tagline lines added, and the reply
// stored in the REP message file.
#include <string>
#include <string_view>

#include "session/packet_context.h"
#include "session/reader_state.h"
#include "reply/compose_state.h"
#include "reply/taglines.h"

namespace tw {

inline constexpr std::string_view kReplyWorkFile = "reply.msg";

// state holds the mode, the header the caller prepared and the name of its
// conference. reader is the message on screen (the one answered, or the
// stored reply edited); it may be null for a new message. Its message lines
// are released before the editor runs, and when the Replies conference is
// open its files are closed before the reply is stored: the caller shows
// the message again and opens them anew. True when a reply was stored.
bool ComposeReply(PacketContext& ctx, ComposeState& state, ReaderState* reader, const TaglineDraw& draw);

// A reply's subject: "Re: " in front of subject when it does not start with
// "Re:" (any case) and there is room for it: in the header's 25 characters,
// or, for a subject already longer than those, in the 71 a long subject takes.
std::string ReplySubject(std::string_view subject);

}  // namespace tw
