#pragma once
// Storing replies in the REP message file: WriteReply appends one (or, for an
// edited reply, hands over to ReplaceReply), both keep "reply.ndx" in step.
//
// Block 1 of the file is bbsId in upper case padded with spaces; each reply is
// a header block and (block count - 1) text blocks, the text cut into 128-byte
// blocks with the last padded with spaces. There is no limit on the length of
// a reply or on the number of replies other than the six-digit block count
// field.
#include <cstdint>
#include <string>

#include "host/clock.h"
#include "files/dos_files.h"
#include "qwk/message_header.h"
#include "qwk/reply_index.h"

namespace tw {

// The largest block count the header field holds.
inline constexpr std::int64_t kMaxReplyBlocks = 999999;

struct ReplyJob {
  // MessageHeader as the header form left it: From holds the addressee, the
  // message-number field that of the message answered (spaces for a new
  // message), status, Subject and conference as chosen. Holds the header as
  // written afterwards.
  MessageHeader header;
  std::string replyText;    // ReplyText: lines each followed by 0xE3
  bool headerOnly = false;  // the Add and Drop requests; cleared by the write
  bool editReply = false;   // EditReply: replace the reply shown in the reader
  // readerCurrentBlock and readerCurrentBlockCount of the reply being replaced.
  std::int64_t readerCurrentBlock = 0;
  std::int64_t readerCurrentBlockCount = 0;
};

// Fills the header fields of a reply as the writer stores them: message number
// (the conference), date and time of now, To (the addressee), From (the user),
// active flag, network tag, block count and, unless editReply, the reference
// number (the answered message's number and a space).
void FillReplyHeader(ReplyJob& job, const std::string& userName, const DateTime& now);

// Stores the reply. False, with nothing written, when the text needs more
// blocks than the block count field can hold. Raises the file error when a
// file can not be written, after putting the message file and "reply.ndx"
// back as they were (a file the write created is removed); the store and the
// job's header are then unchanged too, so the job can be stored again.
bool WriteReply(DosFiles& files, ReplyStore& store, ReplyJob& job, const DateTime& now);

// Replaces the reply at job.readerCurrentBlock (job.readerCurrentBlockCount
// blocks) with the job's header and text through "temp.$$$", which then takes
// the message file's place together with the index rebuilt from it
// (InstallReplyFiles): after a failure both files are as they were. The reader
// closes its message and index files before and opens them again after.
// Called by WriteReply for an edited reply, with the header already filled.
// Raises 62 when the block to replace is not a reply block of the file.
void ReplaceReply(DosFiles& files, ReplyStore& store, ReplyJob& job);

// Removes the reply at firstBlock (blockCount blocks) the same way and
// returns replyCount after it. With no reply left, the rebuild deletes the
// message file and "reply.ndx". The reader closes its files before.
int RemoveReply(DosFiles& files, ReplyStore& store, std::int64_t firstBlock, std::int64_t blockCount);

}  // namespace tw
