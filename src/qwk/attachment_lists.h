#pragma once
// The two attachment lists of a packet: "attached.lst" (files attached to
// the packet's messages) and "attxref.dat" (files sent with the replies).
// Every name in them is packet text and comes out reduced to a safe bare name.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// One line of "attached.lst": two numbers and two 12-character names.
struct AttachedFileRecord {
  int first = 0;
  int second = 0;
  std::string storedName;
  std::string extractName;
};

// Entries 0 to 50 at least in the tables of reply attachments.
inline constexpr std::size_t kAttachEntries = 51;

// The file attached to a reply: the name the board is given, where the
// user's file is, and the name of its copy beside the REP message file.
struct ReplyAttachment {
  std::string name;
  std::string path;
  std::string storedName;
  bool Empty() const { return name.empty(); }
};
// Entry i (from 1) belongs to reply i.
using ReplyAttachments = std::vector<ReplyAttachment>;

// "attxref.dat" lines: entry i (from 1) belongs to reply i; a line whose
// stored name leaves nothing usable gives an empty entry. The table gets at
// least kAttachEntries entries and one per line.
ReplyAttachments LoadAttachXref(const std::vector<std::string>& lines);
// The text of "attxref.dat" for replies 1 to replyCount: for a reply with an
// attached file (a name) its stored name made a safe bare name, ",", and the
// name in upper case; an empty line for one without; lines ended by CR LF.
// Empty when no reply has an attached file.
std::string AttachXrefText(int replyCount, const ReplyAttachments& attachments);

// One "attached.lst" line: two numbers and two names.
AttachedFileRecord ParseAttachedLine(std::string_view line);

}  // namespace tw
