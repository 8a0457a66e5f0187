// Single-entry reads; the names rule shared with unpacking.
#include "qwk/archive_engine.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

#include "text/strings.h"
#include "qwk/archive_reader.h"

namespace tw {

// Cuts at the last slash or backslash, so "MAIL\TW.BMK" gives "TW.BMK". A name ending in a
// separator gives "" because nothing follows the cut. An embedded NUL, or a bare part of "." or
// "..", also gives "".
std::string ArchiveBareName(std::string_view entryName) {
  if (entryName.find('\0') != std::string_view::npos) return {};
  std::size_t cut = entryName.find_last_of("/\\");
  std::string_view bare = cut == std::string_view::npos ? entryName : entryName.substr(cut + 1);
  if (bare == "." || bare == "..") return {};
  return std::string(bare);
}

// Walks the headers in archive order and returns at the first plain-file entry whose bare name
// matches. Later matches are never read, and an empty match succeeds with empty data.
ArchiveEntryData ReadArchiveEntry(const std::filesystem::path& archivePath, std::string_view bareName,
                                  std::uint64_t maxBytes) {
  ArchiveEntryData result;
  ArchiveReader reader;
  if (!reader.OpenFile(archivePath)) {
    result.Fail(reader.Error());
    return result;
  }
  archive_entry* entry = nullptr;
  bool failed = false;
  while (reader.NextHeader(entry, failed)) {
    const char* name = archive_entry_pathname(entry);
    if (!IsPlainFileEntry(entry) || !EqualsNoCase(ArchiveBareName(name ? name : ""), bareName)) {
      continue;
    }
    char buffer[65536];
    for (;;) {
      la_ssize_t n = archive_read_data(reader.Get(), buffer, sizeof buffer);
      if (n == 0) return result;
      if (n < 0) {
        result.Fail(reader.Error());
        return result;
      }
      // The check runs before appending, so data never exceeds maxBytes; it is then cleared so a
      // failure carries no partial entry.
      if (result.data.size() + static_cast<std::size_t>(n) > maxBytes) {
        result.Fail("entry larger than " + std::to_string(maxBytes) + " bytes");
        result.data.clear();
        return result;
      }
      result.data.append(buffer, static_cast<std::size_t>(n));
    }
  }
  result.Fail(failed ? reader.Error() : "no entry named " + std::string(bareName));
  return result;
}

}  // namespace tw
