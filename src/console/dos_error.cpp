/*
 * Translates error numbers into messages and host errno values into those numbers. DosErrorText
 * searches kErrorTexts by number; DosErrorFromErrno picks entries of that same table for the errno
 * values it knows, and 127 for anything else.
 */
#include "console/dos_error.h"

#include <cerrno>

namespace tw {

namespace {

struct ErrorText {
  int number;
  std::string_view text;
};

// Searched linearly by DosErrorText; each number appears once.
constexpr ErrorText kErrorTexts[] = {
    {7, "Out of memory"},
    {14, "Out of string space"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file number"},
    {53, "File not found"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk is full"},
    {62, "Input past end"},
    {64, "Bad filename"},
    {67, "Directory is full"},
    {68, "Device unavailable"},
    {70, "Write protect violation"},
    {71, "Drive not ready"},
    {72, "Disk media error"},
    {73, "Network not installed"},
    {74, "Rename across disks"},
    {75, "Access denied"},
    {76, "Path not found"},
    {77, "Invalid drive spec"},
    {78, "Too many handles"},
    {79, "Bad FAT image"},
    {80, "Invalid time data"},
    {81, "Invalid date data"},
    {82, "Invalid parameter"},
    {83, "Buffer too small"},
    {84, "Current directory renamed"},
    {85, "Locking conflict"},
    {86, "Sharing conflict"},
    {87, "Read-only conflict"},
    {100, "Insufficient number of elements"},
};

// The number given to host errors that have no closer meaning; its text is
// "Undefined error".
constexpr int kUndefinedError = 127;

}  // namespace

std::string_view DosErrorText(int number) {
  // 128 and above fold into 127, which has no entry and so, like any unlisted number including 0,
  // gives "Undefined error".
  if (number >= 128) number = 127;
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) return e.text;
  }
  return "Undefined error";
}

// The one table from host errno values to error numbers. 0 stays 0 (no
// error); an errno without a closer meaning becomes 127 ("Undefined error").
int DosErrorFromErrno(int err, bool pathMissing) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      // pathMissing picks "Path not found" over "File not found" for the same errno.
      return pathMissing ? 76 : 53;
    case ENOTDIR:
    case ELOOP:
      return 76;
    case EACCES:
    // Permission-like and in-use failures all report 75, "Access denied".
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case EINVAL:
      return 75;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EROFS:
      return 70;
    case EEXIST:
      return 58;
    case EXDEV:
      return 74;
    case EMFILE:
    case ENFILE:
      return 78;
    case ENAMETOOLONG:
      return 64;
    case EBADF:
      return 52;
    case ENOMEM:
      return 7;
    case EIO:
      return 57;
    case ENXIO:
    case ENODEV:
      return 68;
    case ETXTBSY:
      return 86;
    case EAGAIN:
      return 85;
    case ENOLCK:
      return 73;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return 71;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return 72;
#endif
    default:
      return kUndefinedError;
  }
}

}  // namespace tw
