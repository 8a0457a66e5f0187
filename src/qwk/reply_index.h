#pragma once
// The replies of the open packet: the REP message file (bbsId + ".msg") and
// its index "reply.ndx" in the work directory, one 5-byte record per reply:
// the MBF block number of the reply's header block and the character "0".
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/dos_files.h"

namespace tw {

inline constexpr std::string_view kReplyIndexName = "reply.ndx";

// Where the replies of the open packet live, and how many there are.
struct ReplyStore {
  std::string workDirectory;  // DOS name ending in "\"
  std::string bbsId;          // as read from control.dat (packet text)
  std::string userName;       // line 7 of control.dat: From of every reply
  int replyCount = 0;         // records in "reply.ndx"
  // Set by the last rebuild of the index: the message file holds a part that
  // no record reaches (kept as it is; new replies go after it).
  bool unreadablePart = false;
};

// The REP message file's bare name, BbsFileName(bbsId, ".msg"). Raises 64
// ("Bad filename") when the board identifier has no usable characters.
std::string RepMessageFileName(const ReplyStore& store);

// The "reply.ndx" records of a REP message file, one per reply, found by the
// walk RebuildReplyIndex describes. Raises 75 when the file can not be opened.
// whole, when given, tells whether the walk ended exactly at the end of the
// file: false when a damaged header or a last block cut short left a part
// no record reaches.
std::string ReplyIndexRecords(const std::filesystem::path& messagePath, bool* whole = nullptr);

// Rewrites "reply.ndx" from the REP message file and sets replyCount, which
// it returns. The walk starts at block 2 and moves on by each header's block
// count; it ends at the end of the file, and also at a header whose count is
// 0 or no number (that header is not a reply and gets no record) or reaches
// past the end of the file (recorded, then the walk ends). A file of nothing
// but its identification block is deleted. "reply.ndx" is left absent when
// there is no reply. Files are closed on return: a reader that had them open
// opens them again and sets its messagePosition itself. Changes nothing when
// the message file is missing but sets replyCount to 0. On a failure the
// files and replyCount stay as they were and the error is raised.
int RebuildReplyIndex(DosFiles& files, ReplyStore& store);

// The same for a new REP message file: newMessage, a file of the work
// directory, takes the message file's place (or, holding nothing but the
// identification block, goes together with it) and "reply.ndx" is rebuilt
// from it, as one change. The new index is written first beside the old one;
// then renames, which need no room on the disk, put both files in place, and
// one that fails takes the others back. On a failure newMessage is removed,
// the message file, "reply.ndx" and replyCount stay as they were and the
// error is raised.
int InstallReplyFiles(DosFiles& files, ReplyStore& store, const std::filesystem::path& newMessage);

}  // namespace tw
