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
//
// Readers look for the end record only near the end of the file (libarchive
// in the last 16 KiB), so an append that could leave the old end record
// farther from the end than that (the directory of a packet of a few hundred
// files) is not made in place: the
// archive's bytes up to its directory are copied into a new file beside it
// (in the kernel, without reading them), the new entry, directory and end
// record follow, and one rename puts the new file in place. A close cut short
// before the rename leaves the old archive as it was.
#include <filesystem>
#include <string>
#include <string_view>

#include "files/outcome.h"

namespace tw {

// Adds data under entryName (stored as given, replacing an entry of the same
// bare name compared without regard to case) to the ZIP archive at path:
// kDone when the archive holds it, kFailed when the write failed and the
// archive is as it was, kNotPossible (rewrite it instead) for anything but a plain single-disk ZIP archive that ends
// with its end record (ZIP64, a damaged end, bytes after the end, too many
// entries), and when the archive's dead space would grow past its share of
// the file even in the copy. The archive's
// modification time (and, for the copy, its permissions) is kept.
Outcome AppendEntryInPlace(const std::filesystem::path& path, std::string_view entryName, std::string_view data);

}  // namespace tw
