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
// the work directory must then stay. The directory that held the mark is
// synced to disk unless syncNow is false: the caller then leaves that to
// ClearAwayWorkDirectory's background thread. A mark that comes back after
// a power cut only makes the next start find that nothing is to do.
bool ClearOpenReplies(App& app, bool syncNow = true);

// What a mark holds: the board identifier and the state of its REP packet
// when the packet was opened (RepStateOf).
struct RepliesMark {
  std::string bbsId;
  std::string repState;
};
// The mark's contents, or nothing when it is not one of ours.
std::optional<RepliesMark> ReadMark(const std::string& markBytes);
// The bytes of the mark.
std::string MarkBytes(const RepliesMark& mark);

// The state of a REP packet (a DOS name): its size and modification time,
// or empty when there is none.
std::string RepStateOf(DosFiles& files, const std::string& repPath);

// When the REP packet at repPath is not the one the packet was opened with
// (openedState) and does not hold exactly the work directory's replies,
// another program wrote it meanwhile: it is renamed aside (the board's name
// with the extension ".R01" to ".R99") so that the new REP packet does not
// replace its replies. Returns the name it got, empty when nothing was to be
// kept; raises when it had to be kept and could not be.
std::string KeepForeignRepAside(App& app, const std::string& repPath, const std::string& openedState);

// Packs the replies of a marked work directory into the board's REP packet
// in the reply directory, unless it already holds exactly them, and tells
// the user in one line; then removes the mark. True when nothing is left to
// do; false when they could not be packed (the user is told why, the work
// directory and the mark stay, and no packet may be opened).
bool RecoverLeftReplies(App& app);

}  // namespace tw
