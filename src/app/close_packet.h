#pragma once
// Closing the open packet: the read state goes into the QWK packet as the
// bookmark, the replies into the REP packet in the reply directory, and the
// work directory is removed.
//
// The REP packet is never built in place. It is made under a temporary name
// beside the old one and renamed over it only when every file went in, so a
// failed pack leaves the old REP packet as it was, and the replies in the work
// directory are then copied into the reply directory before anything is
// removed: the only copy of the user's replies is never deleted.
#include <optional>
#include <string>

#include "app/app.h"
#include "files/outcome.h"
#include "qwk/bookmark.h"

namespace tw {

// A failure's reason says why packing failed.
struct RepPackResult : Outcome {
  std::string repPath;    // REPLYDIR + the REP packet's name
  std::string keptCopy;   // where the REP message file was copied after a failure; empty when not
  // The new packet could not be made, but the REP packet in place already
  // holds these very replies (they came from it and were not changed): it
  // stays, and nothing needs keeping. The outcome is then kDone.
  bool unchanged = false;
};

// A failure's reason says why the packet could not take the bookmark.
struct BookmarkSaveResult : Outcome {
  bool kept = false;  // the bookmark went into the side file instead
};

// Writes the read flags (and the record, when given) into "tw.bmk" in the
// work directory and adds it to the QWK packet. When the packet can not take
// it (read-only, its directory full, an archive the archiver can not add to)
// the bookmark is kept in the home directory's side file for the next
// opening. The side file the opening took is removed before the packet
// takes the bookmark; when it can not be removed, the new read state goes
// into it and the packet stays as it was.
BookmarkSaveResult SaveBookmarkIntoPacket(App& app, std::optional<BookmarkRecord> record);

// Builds the REP packet from the REP message file, "attxref.dat" and the
// attached files, replacing the old one; a read-only REP packet is never
// replaced. carryStamp gives the new packet the old one's date and time. On
// failure the old REP packet is untouched and the REP message file is copied
// into the reply directory, unless the old packet already holds exactly the
// files that were to go in (see RepPackResult::unchanged).
RepPackResult PackReplies(App& app, bool carryStamp);

// Whether the REP packet at repPath holds exactly what a new one would: the
// REP message file, the attached copies and "attxref.dat" byte for byte, and
// no "attxref.dat" when no reply has an attachment.
bool RepHoldsWorkReplies(App& app, const std::string& repPath);

// Leaving the conference list: bookmark, REP packet, work directory removed.
// When the read state could not be stored in the packet, or the replies could
// not be packed, the user is told why; in the second case the work directory
// stays. Drops app.packet.
void ClosePacket(App& app);

// The reader's eXit command: marks the current conference read, shows the
// notice, closes the packet as ClosePacket does and clears the screen.
void CloseAndExit(App& app);

}  // namespace tw
