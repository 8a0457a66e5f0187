#pragma once
// The tagline list of the message header form: the entries of the tagline
// file with one preselected by TAGTYPE, Alt-A, Alt-D and Alt-E to add, delete
// and edit entries, Enter or Space to choose one (the list is then written
// back), Esc to go back to the form.
#include <optional>
#include <string>

#include "session/packet_context.h"
#include "reply/taglines.h"

namespace tw {

// Returns the chosen TaglineText (kTaglineWidth characters), an empty text
// when taglines are off, there is no tagline file or the list is empty, or
// nullopt for Esc ("back"). Keeps ctx.memory.taglineIndex on the highlighted
// entry. draw is used for TAGTYPE "RAND".
std::optional<std::string> ChooseTagline(PacketContext& ctx, const TaglineDraw& draw);
// The tagline the list would start on, taken without showing it (a form
// accepted as it stands); empty for TAGTYPE NONE or no tagline file.
std::string PreselectedTagline(PacketContext& ctx, const TaglineDraw& draw);

}  // namespace tw
