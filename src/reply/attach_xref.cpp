/*
 * Builds the cross-reference text from the reply count and attachment tables. Empty text removes
 * the file; otherwise the text goes to a temporary beside it, synced, then renamed over it. Any
 * ProgramError from the file helpers becomes false.
 */
#include "reply/attach_xref.h"

#include <filesystem>
#include <system_error>

#include "files/dos_error.h"
#include "files/file_faults.h"
#include "qwk/attachment_lists.h"
#include "qwk/work_files.h"

namespace tw {

bool KeepAttachXrefCurrent(DosFiles& files, const std::string& workDirectory, const StoredReplies& replies) {
  namespace fs = std::filesystem;
  const std::string text = AttachXrefText(replies.store.replyCount, replies.attachments);
  try {
    const fs::path xref = WorkFilePath(files, workDirectory, "attxref.dat");
    std::error_code ec;
    if (text.empty()) {
      if (fs::exists(xref, ec) && !FaultableRemove(xref, ec)) return false;
      SyncDirectoryToDisk(xref.parent_path());
      return true;
    }
    const fs::path temp = xref.parent_path() / "attxref.$$$";
    if (!WriteWholeFile(temp, text, ec)) {
      FaultableRemove(temp, ec);
      return false;
    }
    SyncFileToDisk(temp);
    FaultableRename(temp, xref, ec);
    // A failed rename leaves the temporary behind, so it is removed.
    if (ec) {
      std::error_code ignored;
      FaultableRemove(temp, ignored);
      return false;
    }
    SyncDirectoryToDisk(xref.parent_path());
    return true;
  } catch (const ProgramError&) {
    return false;
  }
}

}  // namespace tw
