#pragma once
// Storing one small file, such as the bookmark, into a large ZIP archive
// without rewriting the archive: the new entry and a new central directory
// are written after the archive's end in one write, and only once they are
// whole does the archive's last record point at them. Until then the old end
// record is the last one a reader finds, so an append cut short (kill -9,
// full disk) leaves the old archive with bytes after it, which ZIP readers
// pass over, and the old entry. Each append leaves the entry it replaces and
// the old directory behind as dead space; when that grows large the caller
// rewrites the archive instead.
#include <filesystem>
#include <string>
#include <string_view>

namespace tw {

enum class AppendOutcome {
  kAppended,     // the archive now holds the entry
  kNotPossible,  // not an archive this can append to: rewrite it instead
  kFailed,       // the write failed; the archive is as it was
};

struct AppendResult {
  AppendOutcome outcome = AppendOutcome::kNotPossible;
  std::string error;
};

// Adds data under entryName (stored as given, replacing an entry of the same
// bare name compared without regard to case) to the ZIP archive at path.
// kNotPossible for anything but a plain single-disk ZIP archive that ends
// with its end record (ZIP64, a damaged end, bytes after the end, too many
// entries), for an entry too large for the append to stay small, and when the
// archive's dead space would grow past its share of the file. The archive's
// modification time is kept.
AppendResult AppendEntryInPlace(const std::filesystem::path& path, std::string_view entryName, std::string_view data);

}  // namespace tw
