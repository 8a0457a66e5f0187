#pragma once
// The pick list of the reply header form: the user's address book, the file
// "tarnwick.pck", shown as a menu under the To field. Enter or Space takes
// the highlighted name and writes the list back, Esc leaves the To field as
// it was, Alt-T and Alt-F add the names of the message being answered and
// Alt-D deletes the highlighted name.
#include <optional>
#include <string>
#include <string_view>

#include "session/packet_context.h"

namespace tw {

inline constexpr std::string_view kPickListFile = "tarnwick.pck";

// The names the pick list works with, each a 25-character field as the
// header form holds it (trailing spaces kept).
struct PickNames {
  std::string entered;     // the To field's value when the user entered the field - returned on Esc
  std::string addressee;   // the form's current addressee - added by Alt-F
  std::string answeredTo;  // the To field of the message being answered - added by Alt-T
};

// nullopt when "tarnwick.pck" does not exist (the caller leaves the To field
// as it was); otherwise the name for the To field: the chosen entry as the
// file holds it, or names.entered for Esc or an empty list. Keeps
// ctx.memory.pickIndex on the highlighted entry.
std::optional<std::string> PickList(PacketContext& ctx, const PickNames& names);

}  // namespace tw
