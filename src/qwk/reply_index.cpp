/*
 * Keeps reply.ndx in step with the REP message file. ReplyIndexRecords walks the reply headers
 * from block 2 and gives one index record per reply. InstallReplyFiles writes those records to
 * reply.$$$, moves the old index aside to reply.old, then puts the new index in place, along with
 * the new message file when it is given a different one. On a failure the old index comes back and
 * the new files are removed.
 */
#include "qwk/reply_index.h"

#include "files/dos_error.h"
#include "files/file_faults.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "qwk/safe_name.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// The new index while it is written, and the old one while the new files go
// in, so that it can come back.
constexpr std::string_view kNewIndexName = "reply.$$$";
constexpr std::string_view kOldIndexName = "reply.old";

void Rename(const fs::path& from, const fs::path& to) {
  std::error_code error;
  FaultableRename(from, to, error);
  // The error is named after the source file, and raising it stops the install at that step.
  if (error) RaiseError(DosErrorFromErrno(error.value()), from.filename().string());
}

void Remove(const fs::path& path) {
  std::error_code error;
  FaultableRemove(path, error);
  if (error) RaiseError(DosErrorFromErrno(error.value()), path.filename().string());
}

// For files whose removal only tidies up.
void RemoveQuietly(const fs::path& path) {
  std::error_code error;
  FaultableRemove(path, error);
}

}  // namespace

std::string RepMessageFileName(const ReplyStore& store) {
  std::string name = BbsFileName(store.bbsId, ".msg");
  if (name.empty()) RaiseError(kBadFileName, store.bbsId);
  return name;
}

// The walk stops with no record at a block that is not a header or whose count is below 1. It
// stops after the record for a reply whose count runs past the last block: with 10 blocks, a reply
// at block 8 with count 5 gets its record, then the walk ends unwhole.
std::string ReplyIndexRecords(const fs::path& messagePath, bool* whole) {
  std::string records;
  MessageFile messages(messagePath);
  if (!messages.IsOpen()) RaiseError(kAccessDenied, messagePath.filename().string());
  const std::int64_t lastBlock = messages.BlockTotal();
  std::int64_t block = 2;
  bool ended = false;  // the walk stopped before the end of the file
  while (block <= lastBlock) {
    const std::optional<MessageHeader> header = messages.ReadHeader(block);
    const std::int64_t count = header ? BlockCountOf(*header) : 0;
    if (count < 1) {
      ended = true;
      break;
    }
    const auto entry = IndexEntry::ForBlock(block).Bytes();
    records.append(entry.begin(), entry.end());
    if (count > lastBlock - block + 1) {
      ended = true;
      break;
    }
    block += count;
  }
  // A last block cut short also counts as an unreadable part.
  if (whole) *whole = !ended && HostFileSize(messagePath) % kBlockSize == 0;
  return records;
}

int RebuildReplyIndex(DosFiles& files, ReplyStore& store) {
  const fs::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  // With no message file there are no replies, and the index is left untouched.
  if (!fs::is_regular_file(messagePath)) {
    store.replyCount = 0;
    return 0;
  }
  return InstallReplyFiles(files, store, messagePath);
}

int InstallReplyFiles(DosFiles& files, ReplyStore& store, const fs::path& newMessage) {
  const fs::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  const fs::path indexPath = WorkFilePath(files, store.workDirectory, kReplyIndexName);
  const fs::path newIndexPath = WorkFilePath(files, store.workDirectory, kNewIndexName);
  const fs::path oldIndexPath = WorkFilePath(files, store.workDirectory, kOldIndexName);
  const bool replacing = newMessage != messagePath;
  // A file that is no more than the identification block holds no reply, so it is removed rather
  // than installed.
  const bool onlyIdentification = HostFileSize(newMessage) / kBlockSize <= 1;
  std::string records;
  bool whole = true;
  try {
    if (!onlyIdentification) records = ReplyIndexRecords(newMessage, &whole);
    if (!records.empty()) {
      RemoveQuietly(newIndexPath);  // a leftover of an interrupted run
      WriteAt(newIndexPath, 0, records);
      SyncFileToDisk(newIndexPath);
    }
    std::error_code error;
    const bool hadIndex = fs::exists(indexPath, error);
    if (hadIndex) Rename(indexPath, oldIndexPath);
    try {
      if (!records.empty()) Rename(newIndexPath, indexPath);
      if (onlyIdentification)
        Remove(messagePath);
      else if (replacing)
        Rename(newMessage, messagePath);
    } catch (...) {
      // Puts the index back as it was: the old one if there was one, else none.
      if (hadIndex)
        FaultableRename(oldIndexPath, indexPath, error);
      else
        FaultableRemove(indexPath, error);
      throw;
    }
    // When no records were found, this leaves no reply.ndx at all.
    RemoveQuietly(oldIndexPath);
  } catch (...) {
    RemoveQuietly(newIndexPath);
    if (replacing) RemoveQuietly(newMessage);
    throw;
  }
  if (replacing) RemoveQuietly(newMessage);  // still there when it held no reply
  // Each record is kIndexEntrySize bytes, so this is the number of replies the walk recorded.
  store.replyCount = static_cast<int>(records.size() / kIndexEntrySize);
  store.unreadablePart = !whole;
  // The renames, too, must outlive a crash: an edited or killed reply is
  // as the user left it.
  SyncDirectoryToDisk(messagePath.parent_path());
  return store.replyCount;
}

}  // namespace tw
