/*
 * Wraps a libarchive read handle. The constructor loads the library when it is first needed and
 * enables a fixed list of formats and filters. OpenFile or OpenMemory then attaches a source,
 * after which NextHeader and IsZip read from it. When no handle exists, Error falls back to the
 * load error or a general text. NotAPlainFile sorts entries by what they are.
 */
#include "qwk/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include "qwk/archive_libraries.h"

namespace tw {

ArchiveReader::ArchiveReader() {
  // On a failed load handle_ stays null and loadError_ keeps the reason, so Loaded is false and
  // both Open methods return false.
  if (!LoadArchiveLibrary(&loadError_)) return;
  handle_ = archive_read_new();
  if (!handle_) return;
  // Formats the boards' archivers produced, and the common Unix ones.
  archive_read_support_format_zip(handle_);
  archive_read_support_format_7zip(handle_);
  archive_read_support_format_rar(handle_);
  archive_read_support_format_rar5(handle_);
  archive_read_support_format_lha(handle_);
  archive_read_support_format_cab(handle_);
  archive_read_support_format_tar(handle_);
  archive_read_support_format_cpio(handle_);
  archive_read_support_filter_gzip(handle_);
  archive_read_support_filter_bzip2(handle_);
  archive_read_support_filter_compress(handle_);
  archive_read_support_filter_xz(handle_);
  archive_read_support_filter_lzma(handle_);
  archive_read_support_filter_lzip(handle_);
  archive_read_support_filter_zstd(handle_);
}

ArchiveReader::~ArchiveReader() {
  if (handle_) archive_read_free(handle_);
}

bool ArchiveReader::OpenFile(const std::filesystem::path& path) {
  // 65536 is the block size libarchive reads from the file at a time.
  return handle_ && archive_read_open_filename(handle_, path.c_str(), 65536) == ARCHIVE_OK;
}

bool ArchiveReader::OpenMemory(std::span<const std::byte> data) {
  return handle_ && archive_read_open_memory(handle_, data.data(), data.size()) == ARCHIVE_OK;
}

std::string ArchiveReader::Error() const {
  if (!handle_) return loadError_.empty() ? "the archive library could not be set up" : loadError_;
  const char* text = archive_error_string(handle_);
  return text ? text : "the archive could not be read";
}

bool ArchiveReader::NextHeader(archive_entry*& entry, bool& failed) {
  failed = false;
  for (;;) {
    const int r = archive_read_next_header(handle_, &entry);
    // ARCHIVE_RETRY means the same header read may be tried again, so the loop repeats instead of
    // reporting it.
    if (r == ARCHIVE_RETRY) continue;
    if (r == ARCHIVE_EOF) return false;
    // Only codes below ARCHIVE_WARN (FAILED, FATAL) count as failures, so an entry read with a
    // warning is still returned as an entry.
    failed = r < ARCHIVE_WARN;
    return !failed;
  }
}

bool ArchiveReader::IsZip() const {
  // The mask drops the variant bits, so every ZIP variant compares equal to the base ZIP format.
  return handle_ && (archive_format(handle_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

std::string_view NotAPlainFile(archive_entry* entry) {
  // Links are checked before the file type, since a hard-link entry can carry the regular-file
  // type.
  if (archive_entry_hardlink(entry) != nullptr) return "hard link";
  if (archive_entry_symlink(entry) != nullptr) return "symbolic link";
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      return {};
    case AE_IFDIR:
      return "directory";
    case AE_IFLNK:
      return "symbolic link";
    case AE_IFCHR:
    case AE_IFBLK:
      return "device";
    case AE_IFIFO:
      return "fifo";
    default:
      return "not a regular file";
  }
}

}  // namespace tw
