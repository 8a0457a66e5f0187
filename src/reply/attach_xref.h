#pragma once
// "attxref.dat" in the work directory kept in step with the attachment
// tables while the packet is open, so that a run that ends without closing
// leaves each attached file named beside the reply it belongs to.
#include "files/dos_files.h"
#include "session/packet_session.h"

namespace tw {

// Writes "attxref.dat" for the stored replies (beside it first, then renamed,
// synced), or removes it when no reply has an attached file. False when it
// could not be brought up to date; the closing writes it again in any case.
bool KeepAttachXrefCurrent(DosFiles& files, const std::string& workDirectory, const StoredReplies& replies);

}  // namespace tw
