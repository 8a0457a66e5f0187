#pragma once
// A libarchive read handle that owns itself and reads only the archive formats
// and compression filters a packet can come in.
//
// The formats are listed one by one instead of "all": the mtree format reads
// file data from the host's own file system by the names it lists, and the
// raw format would take any file for an archive; neither belongs in a packet.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

struct archive;
struct archive_entry;

namespace tw {

class ArchiveReader {
 public:
  ArchiveReader();
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool OpenFile(const std::filesystem::path& path);
  // The memory must outlive the reader.
  bool OpenMemory(std::span<const std::byte> data);
  archive* Get() const { return handle_; }
  // libarchive's text for the last failure, or a general one.
  std::string Error() const;
  // Reads the next entry's header into entry: true for an entry, false at
  // the end and on a failure (failed tells them apart; Error says why).
  bool NextHeader(archive_entry*& entry, bool& failed);
  // Whether the archive being read is a ZIP archive.
  bool IsZip() const;
  // Whether libarchive could be loaded and set up (Error says why not).
  bool Loaded() const { return handle_ != nullptr; }

 private:
  archive* handle_ = nullptr;  // none when libarchive could not be loaded
  std::string loadError_;
};

// The one rule for which entries are files to take out of an archive: a
// regular file that is neither a hard link nor a symbolic link. Empty for
// such an entry, otherwise what it is instead ("directory", "hard link" ...).
std::string_view NotAPlainFile(archive_entry* entry);
inline bool IsPlainFileEntry(archive_entry* entry) { return NotAPlainFile(entry).empty(); }

}  // namespace tw
