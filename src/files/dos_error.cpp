/*
 * Turns error numbers into message texts and host errno values into error numbers. DosErrorText
 * finds a number in a fixed table of number-text pairs, NumberedErrorText puts the number in front
 * of that text, and DosErrorFromErrno is the errno translation that FailErrno uses.
 */
#include "files/dos_error.h"

#include <cerrno>

namespace tw {

namespace {

// One table row. The texts are string literals, so the returned views stay valid for the whole
// run.
struct ErrorText {
  int number;
  std::string_view text;
};

// DosErrorText searches this table from the front. kUndefinedError has no row, so it always
// reaches the default text.
constexpr ErrorText kErrorTexts[] = {
    {kOutOfMemory, "Out of memory"},
    {kOutOfStringSpace, "Out of string space"},
    {kDeviceFault, "Device fault"},
    {kOutOfPaper, "Out of paper"},
    {kBadFileNumber, "Bad file number"},
    {kFileNotFound, "File not found"},
    {kDeviceIoError, "Device I/O error"},
    {kFileAlreadyExists, "File already exists"},
    {kDiskFull, "Disk is full"},
    {kInputPastEnd, "Input past end"},
    {kBadFileName, "Bad filename"},
    {kDirectoryFull, "Directory is full"},
    {kDeviceUnavailable, "Device unavailable"},
    {kWriteProtectViolation, "Write protect violation"},
    {kDriveNotReady, "Drive not ready"},
    {kDiskMediaError, "Disk media error"},
    {kNetworkNotInstalled, "Network not installed"},
    {kRenameAcrossDisks, "Rename across disks"},
    {kAccessDenied, "Access denied"},
    {kPathNotFound, "Path not found"},
    {kInvalidDrive, "Invalid drive"},
    {kTooManyHandles, "Too many handles"},
    {kBadFatImage, "Bad FAT image"},
    {kInvalidTimeData, "Invalid time data"},
    {kInvalidDateData, "Invalid date data"},
    {kInvalidParameter, "Invalid parameter"},
    {kBufferTooSmall, "Buffer too small"},
    {kCurrentDirectoryRenamed, "Current directory renamed"},
    {kLockingConflict, "Locking conflict"},
    {kSharingConflict, "Sharing conflict"},
    {kReadOnlyConflict, "Read-only conflict"},
    {kInsufficientElements, "Insufficient number of elements"},
};

}  // namespace

// Example: 61 gives "61 Disk is full". A number with no row, such as 200, gives "200 Undefined
// error" and keeps the caller's number.
std::string NumberedErrorText(int number) {
  return std::to_string(number) + " " + std::string(DosErrorText(number));
}

std::string_view DosErrorText(int number) {
  // Numbers above 127 fold to 127, which has no row. Numbers without a row below it, negatives
  // included, also get the default text.
  if (number > kUndefinedError) number = kUndefinedError;
  for (const ErrorText& e : kErrorTexts) {
    if (e.number == number) return e.text;
  }
  return "Undefined error";
}

// The one table from host errno values to error numbers. 0 stays 0 (no
// error); an errno without a closer meaning becomes kUndefinedError.
int DosErrorFromErrno(int err, bool pathMissing) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      // With pathMissing true, a missing entry is reported as 76 instead of 53.
      return pathMissing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case EINVAL:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EROFS:
      return kWriteProtectViolation;
    case EEXIST:
      return kFileAlreadyExists;
    case EXDEV:
      return kRenameAcrossDisks;
    case EMFILE:
    case ENFILE:
      return kTooManyHandles;
    case ENAMETOOLONG:
      return kBadFileName;
    case EBADF:
      return kBadFileNumber;
    case ENOMEM:
      return kOutOfMemory;
    case EIO:
      return kDeviceIoError;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case ETXTBSY:
      return kSharingConflict;
    case EAGAIN:
      return kLockingConflict;
    case ENOLCK:
      return kNetworkNotInstalled;
#ifdef ENOMEDIUM
    // Compiled in only where the host's errno header defines this value.
    case ENOMEDIUM:
      return kDriveNotReady;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return kDiskMediaError;
#endif
    default:
      return kUndefinedError;
  }
}

}  // namespace tw
