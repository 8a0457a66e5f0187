// Adding files to a ZIP archive with libzip.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/file_faults.h"
#include "text/strings.h"
#include "files/temp_files.h"
#include "qwk/archive_append.h"
#include "qwk/archive_libraries.h"
#include "qwk/archive_add.h"
#include "qwk/archive_engine.h"

namespace tw {
namespace {

// Files larger than this are never appended in place: they could not stay
// within an append's size even deflated.
constexpr off_t kLargestInPlace = 4 * 1024 * 1024;

std::string OpenErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

ArchiveResult Failure(std::string error) {
  ArchiveResult result;
  result.Fail(std::move(error));
  return result;
}

// The archive's working copy under a temporary name in its directory: a hard
// link to it when it exists (nothing is copied; libzip replaces the link's
// name, never the archive's data), else nothing yet. libzip then builds its
// own temporary file from this name, so everything that a run cut short can
// leave behind carries the program's hidden temporary name.
bool MakeWorkingCopy(const std::filesystem::path& archivePath, std::filesystem::path& working, std::string& error) {
  namespace fs = std::filesystem;
  struct stat st {};
  const bool exists = lstat(archivePath.c_str(), &st) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    working = archivePath.parent_path() / TempFileName();
    if (!exists) {
      if (lstat(working.c_str(), &st) != 0) return true;
      continue;
    }
    if (FileFault(FileOperation::kWrite) != 0) {
      error = "cannot write beside " + archivePath.filename().string() + ": " + std::strerror(errno);
      return false;
    }
    if (link(archivePath.c_str(), working.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    // A file system without hard links: a copy does as well.
    std::error_code ec;
    if (fs::copy_file(archivePath, working, fs::copy_options::none, ec)) return true;
    if (ec == std::errc::file_exists) continue;
    fs::remove(working, ec);
    error = "cannot write beside " + archivePath.filename().string() + ": " + ec.message();
    return false;
  }
  error = "no free temporary name beside " + archivePath.filename().string();
  return false;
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
  if (std::string why; !LoadZipLibrary(&why)) return Failure(why);
  std::filesystem::path working;
  std::string copyError;
  if (!MakeWorkingCopy(archivePath, working, copyError)) return Failure(copyError);
  auto fail = [&](std::string error) {
    FaultableUnlink(working.c_str());
    return Failure(std::move(error));
  };
  int openError = 0;
  zip_t* zip = zip_open(working.c_str(), ZIP_CREATE, &openError);
  if (!zip) return fail("cannot open " + archivePath.filename().string() + ": " + OpenErrorText(openError));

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
      return fail("cannot add " + entryName + ": " + error);
    }
    result.written.push_back(entryName);
  }
  // libzip writes a temporary file beside the working copy and renames it over
  // that only when everything was written; the archive itself is replaced by
  // the one rename below.
  // A failed commit is a failed zip_close: libzip then keeps the archive as
  // it was.
  if (const int err = FileFault(FileOperation::kWrite); err != 0 || zip_close(zip) != 0) {
    std::string error = err != 0 ? std::strerror(err) : zip_strerror(zip);
    zip_discard(zip);
    return fail("cannot write " + archivePath.filename().string() + ": " + error);
  }
  if (FaultableRename(working.c_str(), archivePath.c_str()) != 0)
    return fail("cannot replace " + archivePath.filename().string() + ": " + std::strerror(errno));
  return result;
}

ArchiveResult AddFileToZip(const std::filesystem::path& archivePath, const std::filesystem::path& file) {
  // A small file into an archive that exists: appended in place, so that
  // storing the bookmark costs the same for a packet of any size. Anything
  // else, and a packet whose dead space has grown, is rewritten whole.
  struct stat st {};
  const std::string entryName = AsciiUpperCopy(ArchiveBareName(file.filename().string()));
  if (!entryName.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestInPlace) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.good() || in.eof()) {
      const Outcome appended = AppendEntryInPlace(archivePath, entryName, bytes);
      if (appended.kind == OutcomeKind::kDone) {
        ArchiveResult result;
        result.written.push_back(entryName);
        return result;
      }
      if (appended.kind == OutcomeKind::kFailed)
        return Failure("cannot write " + archivePath.filename().string() + ": " + appended.reason);
    }
  }
  return AddFilesToZip(archivePath, std::span<const std::filesystem::path>(&file, 1));
}

}  // namespace tw
