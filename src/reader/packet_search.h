#pragma once
// The search over the whole packet, from the conference list: every
// conference's messages tested with Locate's rule, the hits listed, and the
// one chosen read in its conference.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/packet_context.h"

namespace tw {

struct PacketHit {
  int conferenceNumber = 0;
  std::int64_t block = 0;  // the header block in messages.dat
  int position = 0;        // the message's place in its index when found
  bool read = false;
  std::string conferenceName;
  std::string messageNumber;  // the board's number, trimmed
  std::string from;           // whole, where HEADERS.DAT gives it
  std::string subject;
};

// Every message of the packet's conferences that holds text (Locate's rule:
// header names and subject, the whole ones of HEADERS.DAT, the text), in
// list order and index order. messages.dat is read once, in file order.
// Messages of the twit list are left out: the reader passes over them.
std::vector<PacketHit> FindInPacket(PacketContext& ctx, std::string_view text);

// The hit's line in the list: read mark, conference, number, from, subject.
inline constexpr int kHitLineWidth = 71;
std::string HitLine(const PacketHit& hit);

// The list position of a conference's entry; 0 when the list has none.
int ListPositionOfConference(const PacketSession& packet, int conferenceNumber);

// Called by the conference list once the hit's index had its first pass
// (which may have sorted it): the reader is to start at the hit's message,
// found again by its header block, read or not, with the hit marked.
void StartAtHit(PacketContext& ctx, const PacketHit& hit);

// Opens a hit in the reader: what the reader returned, nullopt when the
// conference could not be opened.
using OpenHit = std::function<std::optional<PacketExit>(const PacketHit&)>;

// Asks for the search text (Locate's, kept between searches), searches,
// and lists the hits; each one chosen is read, and Esc from the reader comes
// back to the list. Esc on the list ends the search. EndProgram when the
// reader ended the program.
std::optional<PacketExit> SearchPacket(PacketContext& ctx, const OpenHit& open);

}  // namespace tw
