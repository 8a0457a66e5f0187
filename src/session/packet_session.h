#pragma once
// The one open packet: made by the opening, used by the conference list, the
// reader, the reply and output screens, dropped by the closing. Its parts
// keep apart what the packet holds, how far the user has read, the replies
// written for it, and where the list and the reader stand.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/strings.h"
#include "qwk/attachment_lists.h"
#include "qwk/bookmark.h"
#include "qwk/control_file.h"
#include "qwk/headers_dat.h"
#include "qwk/message_header.h"
#include "qwk/reply_index.h"

namespace tw {

// The packet's files and tables.
struct PacketData {
  // The packet as chosen in the packet list: its file name in QWKDIR.
  std::string packetFileName;
  // WORKDRIVE + "\TW$$WORK\": every file of the open packet is there.
  std::string workDirectory;
  ControlData control;      // controlLines, bbsId, ConferenceTable ...
  std::string controlName;  // the mail door's name from DOOR.ID
  // Files attached to the packet's messages, from "attached.lst".
  std::vector<AttachedFileRecord> attachedFiles;
  // How headers give their conference numbers: the packet's conferences,
  // and whether messages.dat stores unknown numbers in one byte (old doors).
  ConferenceNumbering conferenceNumbering;
  // HEADERS.DAT, read when the first message is shown (opening a packet
  // does not wait for it); an empty one when the packet has none.
  std::optional<HeadersDat> headersDat;
  // The board speaks QWKE: TOREADER.EXT came with the packet, or a QWKE line
  // was seen in a message.
  bool qwke = false;
};

// What the opening is doing, for the error trap: a missing path while the
// work directory is made is a missing work drive, a missing file while the
// packet is checked is a damaged packet.
enum class OpeningPhase { kNone, kWorkDirectory, kUnpacking, kCheckingPacket };

// Where the opening stands, for the error trap.
struct OpeningState {
  OpeningPhase phase = OpeningPhase::kNone;
  // The packet could not be unpacked because it is encrypted.
  bool encrypted = false;
  // The waiting REP packet (its DOS name) could not be unpacked: it, not the
  // QWK packet, is what the user must hear of.
  std::string damagedRep;
  // The board's REP packet as the opening left it ("size time", or empty
  // when there was none): a different one at the closing was written by
  // another program meanwhile.
  std::string repState;
  // Where the opening started; the opening and the error trap come back here.
  char savedDrive = 'C';
  std::string savedDirectory;
  // The home directory's host path, and the side file whose read state the
  // opening took because the packet could not hold it (empty when none).
  std::string homeHostPath;
  std::string keptBookmark;
};

// How far the user has read: what the bookmark keeps between visits.
struct ReadState {
  // Slot 1 Replies, slot 2 Personal, 3 onward the conferences with an index
  // file, in list order.
  ReadFlags readFlags;
  // Where the user reads: the list position of the entry opened last and the
  // message position of the message loaded last. The opening reads it from
  // the bookmark, the closing writes it back.
  BookmarkRecord position;
  // The opening's position waits to be resumed: the conference list opens
  // its entry, the reader's next load goes to its message.
  bool resumeEntry = false;
  bool resumeMessage = false;
};

// The replies written for the packet.
struct StoredReplies {
  ReplyStore store;
  // Attachments of the replies, indexed by reply number (entry 0 unused).
  ReplyAttachments attachments;
};

// The conference list's entries and where its highlight stands.
struct ConferenceListState {
  bool needsRebuild = true;
  bool firstBuild = true;
  int position = 0;    // the highlighted entry, from 1 (0 before the first)
  int firstShown = 1;  // the first entry on screen
  // Element p - 1 is list position p, 25 characters each, the read marker
  // after the conference number (MarkerIndex; the reader updates it on
  // leaving).
  std::vector<std::string> entries;
  int pseudoCount = 0;  // Replies and Personal come first
  // The read-flag slot of each list position (element p - 1); 0 for a
  // conference that has no index file.
  std::vector<int> slots;
  // The message count each entry shows (element p - 1); 0 shows none.
  std::vector<std::int64_t> counts;
  // Index files whose first pass (the sort by subject, when true, and the
  // message list file) waits until their entry is first opened: a packet
  // opens without reading every header once per conference.
  std::map<std::string, bool> pendingPasses;
};

// The conference the list hands the reader when it opens an entry.
struct OpenConference {
  // Bare names of the index (conferenceIndex) and the message file in the
  // work directory, and the name shown for the conference.
  std::string indexName;
  std::string messageFileName;
  std::string name;
  int slot = 0;  // its read-flag slot
  // The message position the reader starts at.
  int messagePosition = 1;
  // skipReadOnEntry: set each time the list is entered.
  bool skipReadOnEntry = false;
  // Opened from the search over the whole packet: the reader marks the
  // search text in the first message it shows.
  bool markSearchHit = false;

  // The Replies pseudo-conference is open: the replies' own index.
  bool IsReplies() const { return EndsWithNoCase(indexName, kReplyIndexName); }
};

struct PacketSession {
  PacketData data;
  OpeningState opening;
  ReadState read;
  StoredReplies replies;
  ConferenceListState list;
  OpenConference conference;
};

}  // namespace tw
