#pragma once
// Error numbers shared by the file services and the error trap, and the
// exception that carries a raised error to the trap.
#include <stdexcept>
#include <string>
#include <string_view>

namespace tw {

// The error numbers, named after their message texts (DosErrorText). They
// stay plain ints: the file services keep the last one in DosError, and
// ProgramError carries one to the error trap, which shows it as a number.
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDirectoryFull = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kWriteProtectViolation = 70;
inline constexpr int kDriveNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kNetworkNotInstalled = 73;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidDrive = 77;
inline constexpr int kTooManyHandles = 78;
inline constexpr int kBadFatImage = 79;
inline constexpr int kInvalidTimeData = 80;
inline constexpr int kInvalidDateData = 81;
inline constexpr int kInvalidParameter = 82;
inline constexpr int kBufferTooSmall = 83;
inline constexpr int kCurrentDirectoryRenamed = 84;
inline constexpr int kLockingConflict = 85;
inline constexpr int kSharingConflict = 86;
inline constexpr int kReadOnlyConflict = 87;
inline constexpr int kInsufficientElements = 100;
// Host errors without a closer meaning; every number from 128 up reads the
// same text, "Undefined error".
inline constexpr int kUndefinedError = 127;

// The message text of an error number ("Undefined error" for unknown ones).
std::string_view DosErrorText(int number);
// The number and its text, as the user is shown an error: "61 Disk full".
std::string NumberedErrorText(int number);

// The error number for a host errno value. pathMissing chooses kPathNotFound
// over kFileNotFound for ENOENT when a directory of the path is missing.
int DosErrorFromErrno(int err, bool pathMissing = false);

// A raised error: the one catch around the main loop (the error trap) handles it.
struct ProgramError : std::runtime_error {
  explicit ProgramError(int number, std::string detail = {})
      : std::runtime_error(std::string(DosErrorText(number)) + (detail.empty() ? "" : ": " + detail)),
        number(number) {}
  int number;
};

[[noreturn]] inline void RaiseError(int number, std::string detail = {}) {
  throw ProgramError(number, std::move(detail));
}

}  // namespace tw
