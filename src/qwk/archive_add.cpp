// Adding files to a ZIP archive with libzip.
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>

#include "console/strings.h"
#include "qwk/archive_engine.h"

namespace tw {
namespace {

std::string OpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

ArchiveResult Failure(std::string error) {
  ArchiveResult result;
  result.ok = false;
  result.error = std::move(error);
  return result;
}

}  // namespace

ArchiveResult AddFilesToZip(const std::filesystem::path& archivePath,
                            std::span<const std::filesystem::path> files, int compressionLevel) {
  if (files.empty()) return {};
  // Checked first so that a missing file is reported by name instead of as a
  // failed commit; libzip reads the files only when the archive is written.
  for (const std::filesystem::path& file : files) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      return Failure("cannot read " + file.filename().string());
    }
    if (ArchiveBareName(file.filename().string()).empty()) {
      return Failure("no usable entry name for " + file.string());
    }
  }
  int openError = 0;
  zip_t* zip = zip_open(archivePath.c_str(), ZIP_CREATE, &openError);
  if (!zip) return Failure("cannot open " + archivePath.filename().string() + ": " + OpenErrorText(openError));

  ArchiveResult result;
  for (const std::filesystem::path& file : files) {
    std::string entryName = AsciiUpperCopy(ArchiveBareName(file.filename().string()));
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
      if (name && AsciiUpperCopy(ArchiveBareName(name)) == entryName) zip_delete(zip, static_cast<zip_uint64_t>(i));
    }
    zip_source_t* source = zip_source_file(zip, file.c_str(), 0, -1);
    zip_int64_t index = source ? zip_file_add(zip, entryName.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                              static_cast<zip_uint32_t>(compressionLevel)) < 0) {
      std::string error = zip_strerror(zip);
      if (source && index < 0) zip_source_free(source);
      zip_discard(zip);
      return Failure("cannot add " + entryName + ": " + error);
    }
    result.written.push_back(entryName);
  }
  // libzip writes a temporary file beside the archive and renames it over the
  // archive only when everything was written.
  if (zip_close(zip) != 0) {
    std::string error = zip_strerror(zip);
    zip_discard(zip);
    return Failure("cannot write " + archivePath.filename().string() + ": " + error);
  }
  return result;
}

ArchiveResult AddFileToZip(const std::filesystem::path& archivePath, const std::filesystem::path& file) {
  return AddFilesToZip(archivePath, std::span<const std::filesystem::path>(&file, 1));
}

}  // namespace tw
