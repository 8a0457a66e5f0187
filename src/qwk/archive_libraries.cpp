/*
 * Loads libarchive and libzip at run time with dlopen instead of linking them, and defines C
 * functions under the libraries' own names and signatures, so the program's calls land here and
 * are forwarded. Each library has one static Library record holding its soname, handle and load
 * error. Load opens a library at most once; every later call only reports that first outcome,
 * failure included. Callers are expected to call LoadArchiveLibrary or LoadZipLibrary and get true
 * before using a forwarder. A forwarder whose library or function cannot be found prints both
 * names to stderr and aborts the process.
 */
#include "qwk/archive_libraries.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tw {

namespace {

// One record per library, shared by every caller for the life of the process; handle stays null
// when the load failed.
struct Library {
  explicit Library(const char* name) : soname(name) {}
  const char* soname;  // from the build (CMake reads it off the library)
  void* handle = nullptr;
  std::string error;
  // Makes the dlopen happen once even when several threads reach Load together; a failed load is
  // never retried.
  std::once_flag once;
};

// A function-local static, so the record is built on first use and not during static
// initialization of other files.
Library& ArchiveLib() {
  static Library lib{TW_LIBARCHIVE_SONAME};
  return lib;
}

Library& ZipLib() {
  static Library lib{TW_LIBZIP_SONAME};
  return lib;
}

// Returns whether the library is loaded. On failure it writes the stored error to why when why is
// not null, and leaves why untouched on success.
bool Load(Library& lib, std::string* why) {
  std::call_once(lib.once, [&lib] {
    // RTLD_NOW resolves all of the library's symbols here, so an unresolvable one fails the load
    // instead of a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
      const char* text = dlerror();
      lib.error = text ? text : std::string("can not load ") + lib.soname;
    }
  });
  // lib.error was set inside the once-only block, so every later caller sees the text of the first
  // failure.
  if (!lib.handle && why) *why = lib.error;
  return lib.handle != nullptr;
}

// The function of the loaded library. The callers load it first, so a
// missing library or function here is a broken installation.
void* Resolve(Library& lib, const char* name) {
  // Load also opens the library if no one has yet, so a forwarder called first still works. dlsym
  // is asked on the library's own handle, which finds the library's definition and not this file's
  // forwarder of the same name.
  void* function = Load(lib, nullptr) ? dlsym(lib.handle, name) : nullptr;
  if (!function) {
    std::fprintf(stderr, "tarnwick: %s: %s is missing\n", lib.soname, name);
    std::abort();
  }
  return function;
}

// F is the function type declared by the library's header, so each forwarder's call is checked
// against that signature at compile time.
template <typename F>
F* Function(Library& lib, const char* name) {
  return reinterpret_cast<F*>(Resolve(lib, name));
}

}  // namespace

// Safe to call repeatedly: each call returns the outcome of the first load.
bool LoadArchiveLibrary(std::string* why) { return Load(ArchiveLib(), why); }
bool LoadZipLibrary(std::string* why) { return Load(ZipLib(), why); }

}  // namespace tw

// Each forwarder resolves its function once, on its first call.
#define TW_FORWARD(lib, name, args)                                                 \
  {                                                                                 \
    static auto* const function = tw::Function<decltype(::name)>(tw::lib(), #name); \
    return function args;                                                           \
  }

extern "C" {

// Each macro body keeps a function-local static pointer, so dlsym runs once per function on its
// first call. C++ guarantees that initialization happens once across threads. Every later call
// goes straight through the pointer.
struct archive* archive_read_new(void) TW_FORWARD(ArchiveLib, archive_read_new, ())
int archive_read_free(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_free, (a))
int archive_read_support_format_zip(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_zip, (a))
int archive_read_support_format_7zip(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_7zip, (a))
int archive_read_support_format_rar(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_rar, (a))
int archive_read_support_format_rar5(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_rar5, (a))
int archive_read_support_format_lha(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_lha, (a))
int archive_read_support_format_cab(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_cab, (a))
int archive_read_support_format_tar(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_tar, (a))
int archive_read_support_format_cpio(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_format_cpio, (a))
int archive_read_support_filter_gzip(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_filter_gzip, (a))
int archive_read_support_filter_bzip2(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_filter_bzip2, (a))
int archive_read_support_filter_compress(struct archive* a)
    TW_FORWARD(ArchiveLib, archive_read_support_filter_compress, (a))
int archive_read_support_filter_xz(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_filter_xz, (a))
int archive_read_support_filter_lzma(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_filter_lzma, (a))
int archive_read_support_filter_lzip(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_filter_lzip, (a))
int archive_read_support_filter_zstd(struct archive* a) TW_FORWARD(ArchiveLib, archive_read_support_filter_zstd, (a))
int archive_read_open_filename(struct archive* a, const char* name, size_t block)
    TW_FORWARD(ArchiveLib, archive_read_open_filename, (a, name, block))
int archive_read_open_memory(struct archive* a, const void* data, size_t size)
    TW_FORWARD(ArchiveLib, archive_read_open_memory, (a, data, size))
int archive_read_next_header(struct archive* a, struct archive_entry** entry)
    TW_FORWARD(ArchiveLib, archive_read_next_header, (a, entry))
la_ssize_t archive_read_data(struct archive* a, void* buffer, size_t size)
    TW_FORWARD(ArchiveLib, archive_read_data, (a, buffer, size))
int archive_read_has_encrypted_entries(struct archive* a)
    TW_FORWARD(ArchiveLib, archive_read_has_encrypted_entries, (a))
int archive_format(struct archive* a) TW_FORWARD(ArchiveLib, archive_format, (a))
const char* archive_error_string(struct archive* a) TW_FORWARD(ArchiveLib, archive_error_string, (a))
const char* archive_entry_pathname(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_pathname, (e))
const char* archive_entry_hardlink(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_hardlink, (e))
const char* archive_entry_symlink(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_symlink, (e))
__LA_MODE_T archive_entry_filetype(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_filetype, (e))
int archive_entry_size_is_set(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_size_is_set, (e))
la_int64_t archive_entry_size(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_size, (e))
int archive_entry_is_encrypted(struct archive_entry* e) TW_FORWARD(ArchiveLib, archive_entry_is_encrypted, (e))

zip_t* zip_open(const char* path, int flags, int* error) TW_FORWARD(ZipLib, zip_open, (path, flags, error))
int zip_close(zip_t* z) TW_FORWARD(ZipLib, zip_close, (z))
void zip_discard(zip_t* z) TW_FORWARD(ZipLib, zip_discard, (z))
const char* zip_strerror(zip_t* z) TW_FORWARD(ZipLib, zip_strerror, (z))
zip_int64_t zip_get_num_entries(zip_t* z, zip_flags_t flags) TW_FORWARD(ZipLib, zip_get_num_entries, (z, flags))
const char* zip_get_name(zip_t* z, zip_uint64_t index, zip_flags_t flags)
    TW_FORWARD(ZipLib, zip_get_name, (z, index, flags))
int zip_delete(zip_t* z, zip_uint64_t index) TW_FORWARD(ZipLib, zip_delete, (z, index))
zip_int64_t zip_file_add(zip_t* z, const char* name, zip_source_t* source, zip_flags_t flags)
    TW_FORWARD(ZipLib, zip_file_add, (z, name, source, flags))
int zip_set_file_compression(zip_t* z, zip_uint64_t index, zip_int32_t method, zip_uint32_t level)
    TW_FORWARD(ZipLib, zip_set_file_compression, (z, index, method, level))
zip_source_t* zip_source_file(zip_t* z, const char* path, zip_uint64_t start, zip_int64_t length)
    TW_FORWARD(ZipLib, zip_source_file, (z, path, start, length))
void zip_source_free(zip_source_t* source) TW_FORWARD(ZipLib, zip_source_free, (source))
const char* zip_error_strerror(zip_error_t* error) TW_FORWARD(ZipLib, zip_error_strerror, (error))
void zip_error_init_with_code(zip_error_t* error, int code)
    TW_FORWARD(ZipLib, zip_error_init_with_code, (error, code))
void zip_error_fini(zip_error_t* error) TW_FORWARD(ZipLib, zip_error_fini, (error))

}  // extern "C"
