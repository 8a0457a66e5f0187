#pragma once
// The values of the one open packet: made by the opening, used by the
// conference list, the reader and the reply screens, dropped by the closing.
#include <cstdint>
#include <string>
#include <vector>

#include "qwk/attachment_lists.h"
#include "qwk/bookmark.h"
#include "qwk/control_file.h"
#include "qwk/reply_index.h"

namespace tw {

struct PacketSession {
  // The packet as chosen in the packet list: its file name in QWKDIR and its
  // listing line.
  std::string packetFileName;
  std::string packetItem;
  // WORKDRIVE + "\TW$$WORK\": every file of the open packet is there.
  std::string workDirectory;
  // What the opening was doing, for the error trap: 1 work directory,
  // 2 unarchiver, 3 control.dat, 0 otherwise.
  int openPhase = 0;
  // Where the opening started; the opening and the error trap come back here.
  char savedDrive = 'C';
  std::string savedDirectory;

  ControlData control;   // ControlLines, BbsId, ConferenceTable ...
  std::string controlName;  // the mail door's name from DOOR.ID
  ReplyStore replies;

  // Attachments of the replies, indexed by reply number (entry 0 unused).
  std::vector<std::string> attachStoredName;
  std::vector<std::string> attachName;
  std::vector<std::string> attachPath;
  std::vector<AttachedFileRecord> attachedFiles;

  // Read state: slot 1 Replies, slot 2 Personal, 3 onward the conferences
  // with an index file, in list order; SlotConference gives each slot's
  // conference number.
  ReadFlags readFlags;
  std::vector<int> slotConference;
  BookmarkRecord pendingResume;

  // Conference list state.
  bool listNeedsRebuild = true;
  bool firstBuild = true;
  int listPosition = 0;
  int firstShown = 1;
  int currentSlot = 0;
  // The current message position in the conference being read.
  int messagePosition = 1;
  // The reader's Marked position, kept from one conference to the next
  // (and from one packet to the next through the program state).
  int markedPosition = 0;
  // The Locate command's search text, offered again in the next conference
  // and the next packet.
  std::string searchText;
  bool byteConferenceMode = false;

  // ListEntries: element p - 1 is list position p, 25 characters each, the
  // read marker in character 5 (the reader updates it on leaving).
  std::vector<std::string> listEntries;
  int pseudoCount = 0;  // PseudoCount: Replies and Personal come first
  // The read-flag slot of each list position (element p - 1); 0 for a
  // conference that has no index file.
  std::vector<int> listSlots;
  // The message count each entry shows (element p - 1); 0 shows none.
  std::vector<std::int64_t> listCounts;

  // What the list hands the reader when it opens an entry: bare names of the
  // index (ConferenceIndex) and the message file in workDirectory, and the
  // name shown for the conference.
  std::string conferenceIndexName;
  std::string messageFileName;
  std::string currentConferenceName;
  // SkipReadOnEntry: set each time the list is entered.
  bool skipReadOnEntry = false;
  // The pair the closing writes into the bookmark: the list position
  // remembered when an entry was opened, and the message position the reader
  // remembered at its last load.
  BookmarkRecord bookmark;
};

}  // namespace tw
