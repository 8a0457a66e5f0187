#include "qwk/reply_index.h"

#include <filesystem>

#include "console/dos_error.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "qwk/safe_name.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

void Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) RaiseError(DosErrorFromErrno(error.value()), path.filename().string());
}

}  // namespace

std::string RepMessageFileName(const ReplyStore& store) {
  std::string name = BbsFileName(store.bbsId, ".msg");
  if (name.empty()) RaiseError(kBadFileName, store.bbsId);
  return name;
}

int RebuildReplyIndex(DosFiles& files, ReplyStore& store) {
  const std::filesystem::path messagePath = WorkFilePath(files, store.workDirectory, RepMessageFileName(store));
  const std::filesystem::path indexPath = WorkFilePath(files, store.workDirectory, kReplyIndexName);
  store.replyCount = 0;
  if (!std::filesystem::is_regular_file(messagePath)) return 0;
  Remove(indexPath);

  if (HostFileSize(messagePath) / kBlockSize <= 1) {  // nothing but the identification block
    Remove(messagePath);
    return 0;
  }
  std::string records;
  {
    MessageFile messages(messagePath);
    if (!messages.IsOpen()) RaiseError(kAccessDenied, messagePath.filename().string());
    const std::int64_t lastBlock = messages.BlockTotal();
    for (std::int64_t block = 2; block <= lastBlock;) {
      const std::optional<MessageHeader> header = messages.ReadHeader(block);
      if (!header) break;
      const std::int64_t count = BlockCountOf(*header);
      if (count < 1) break;
      const auto entry = IndexEntry::ForBlock(block).Bytes();
      records.append(entry.begin(), entry.end());
      ++store.replyCount;
      if (count > lastBlock - block + 1) break;
      block += count;
    }
  }
  if (!records.empty()) WriteAt(indexPath, 0, records);
  return store.replyCount;
}

}  // namespace tw
