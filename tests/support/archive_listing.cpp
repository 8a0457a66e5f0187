/*
 * Lists an archive's entries by walking its headers through ArchiveReader, without extracting any
 * data. An archive that fails to open gives a failed listing with no entries.
 */
#include "archive_listing.h"

#include <archive.h>
#include <archive_entry.h>

#include "qwk/archive_reader.h"

namespace tw {

ArchiveListing ListArchive(const std::filesystem::path& archivePath) {
  ArchiveListing listing;
  ArchiveReader reader;
  if (!reader.OpenFile(archivePath)) {
    listing.Fail(reader.Error());
    return listing;
  }
  archive_entry* entry = nullptr;
  bool failed = false;
  while (reader.NextHeader(entry, failed)) {
    ArchiveEntryInfo info;
    const char* name = archive_entry_pathname(entry);
    info.name = name ? name : "";
    info.size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    info.isRegularFile = IsPlainFileEntry(entry);
    listing.entries.push_back(std::move(info));
  }
  // A read error ends the loop early; the listing is marked failed but keeps the entries read
  // before it.
  if (failed) listing.Fail(reader.Error());
  return listing;
}

}  // namespace tw
