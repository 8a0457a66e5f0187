#pragma once
// Replies that a run left in the work directory without packing them: the
// run was killed, crashed or lost its power, or its closing could not write
// the REP packet. While a packet is open, a mark beside the work directory
// ("tw$$work.rpl", holding the board identifier) says that the directory
// holds replies that may be in no REP packet; the mark is removed only after
// the REP packet holds them, and nothing empties a directory so marked
// (EmptyDirectory refuses). The next start, and every opening, first takes
// such replies into the board's REP packet.
#include <optional>
#include <string>

#include "app/app.h"

namespace tw {

// Writes the mark for the open packet, synced with the directory that holds
// it. Raises the file error when it can not be written.
void MarkOpenReplies(App& app);

// Removes the mark of the open packet's work directory once its replies are
// in the REP packet (or there are none). False when it could not be removed:
// the work directory must then stay.
bool ClearOpenReplies(App& app);

// The board identifier a mark holds, or nothing when the mark is not there
// or is not one of ours.
std::optional<std::string> MarkedBoard(const std::string& markBytes);
// The bytes of the mark for a board.
std::string MarkBytes(const std::string& bbsId);

// Packs the replies of a marked work directory into the board's REP packet
// in the reply directory, unless it already holds exactly them, and tells
// the user in one line; then removes the mark. True when nothing is left to
// do; false when they could not be packed (the user is told why, the work
// directory and the mark stay, and no packet may be opened).
bool RecoverLeftReplies(App& app);

}  // namespace tw
