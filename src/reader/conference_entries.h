#pragma once
// The entries of the conference list: their texts, the read markers taken
// from the read-flag slots, the build that also sorts the conference indexes
// and writes the message list files, and the choice of the next entry with
// messages.
#include <cstdint>
#include <string>
#include <string_view>

#include "session/read_marks.h"
#include "qwk/bookmark.h"
#include "session/packet_context.h"

namespace tw {

inline constexpr int kListEntryWidth = 25;
// The read marker follows the conference number: character 5 of an entry
// whose number has up to three digits (and of the pseudo-conferences'),
// further right for a longer number.
inline constexpr std::size_t kMarkerIndex = 4;
inline constexpr char kVisitedMarker = static_cast<char>(0xF9);
inline constexpr char kAllReadMarker = static_cast<char>(0xFE);

// The list's columns: 19 entries each, at most three.
inline constexpr int kListRowsPerColumn = 19;
inline constexpr int kListMaxColumns = 3;
// The cells of each entry for a list of entryCount entries whose longest
// conference name needs longestName cells (its characters and the cells a
// wide number or count takes from it): kListEntryWidth when the list fills
// three columns or every name fits; otherwise the entries grow as far as the
// name needs, up to an equal share of the screen's width.
int ListEntryWidth(int entryCount, std::size_t longestName);

// Entries are width cells at any size of number and count: both are shown
// whole and the name (or label) is cut shorter to make room; a wider entry
// gives its extra cells to the name.
// The entry of a pseudo-conference ("Replies" or "Personal") with its count.
std::string PseudoEntryText(std::string_view label, std::int64_t count, int width = kListEntryWidth);
// The entry of a conference: number, the marker's cell, name and count (six
// blanks for none). With unread below count (and not negative) the count
// reads "(UNREAD/COUNT)" and the name gives up the cells it needs.
std::string ConferenceEntryText(int number, std::string_view name, std::int64_t count,
                                int width = kListEntryWidth, std::int64_t unread = -1);

// Writes every conference entry again with its unread messages beside the
// count (a conference with none read keeps the plain count).
void ShowUnreadCounts(PacketContext& ctx);

// Where the read marker of an entry stands, and setting it there.
std::size_t MarkerIndex(std::string_view entry);
void SetEntryMarker(std::string& entry, char marker);

// The marker of a slot: 0xFE when kAllReadBit is set, 0xF9 when only
// kVisitedBit is, a blank otherwise (also for a slot that does not exist).
char SlotMarker(const ReadFlags& readFlags, int slot);

// What a list position shows.
enum class EntryKind { kNone, kReplies, kPersonal, kConference };
EntryKind KindOfEntry(const PacketSession& packet, int position);

// Builds the entries, pseudoCount, the slots and counts of the open packet
// from the index files in its work directory and writes "reply.lst" every
// time. The first build leaves Personal's and the conferences' indexes as
// they are and marks them for their first pass (PrepareIndexForReading).
// Clears the rebuild and first-build flags.
void BuildConferenceEntries(PacketContext& ctx);

// Writes "reply.lst" again from "reply.ndx": after a kill the Index list
// shows the replies that are stored, not the one just killed.
void RewriteReplyList(PacketContext& ctx);

// The first pass of an index whose entry is opened for the first time: the
// subject sort (conferences, when the settings ask for it) and its message
// list file ("personal.lst", "007.lst"). Nothing for an index already done
// or never marked. A long pass shows its progress on row 25.
void PrepareIndexForReading(PacketContext& ctx, const std::string& indexName);

// The entry after position from, wrapping to entry 1, that is a
// pseudo-conference or shows a message count. When none qualifies after one
// full round the position stays (entry 1 for a start of 0; 0 when the list is
// empty).
int NextListPosition(const PacketSession& packet, int from);

}  // namespace tw
