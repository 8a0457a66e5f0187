#pragma once
// A switch for tests that makes the n-th write, rename or remove of the
// program's files fail with a chosen DOS error, as a full disk, a
// write-protected drive or a denied access would: it shows what every step
// of opening and closing a packet leaves behind when it fails.
//
// It is process-wide, and the only such state: the files of an open packet
// are written through std::ofstream, POSIX calls and libzip in modules that
// share no file object, so a record handed to each of them would thread a
// test-only parameter through every signature. The program never arms it;
// unarmed, every wrapper is the plain operation.
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tw {

enum class FileOperation { kWrite, kRename, kRemove };

struct FileFaultPlan {
  bool counting = false;  // count operations at all
  int failAt = 0;         // 1-based operation that fails; 0: count only
  int dosError = 0;       // the DOS error it fails with (61, 70, 75 ...)
  // Crash tests: instead of failing, the process is killed with SIGKILL
  // just before operation failAt, as a crash or kill -9 would end it there.
  bool killInstead = false;
};

// Tests: arm the switch (the count starts at 0), read the count, disarm.
void ArmFileFaults(const FileFaultPlan& plan);
void DisarmFileFaults();
int FileOperationCount();
// Whether the armed failure has happened.
bool FileFaultFired();

// The errno a DOS error stands for, for code that reads errno.
int ErrnoOfDosError(int dosError);

// Counts one operation; 0 when it may go ahead, else the errno it fails with
// (errno is set to it too).
int FileFault(FileOperation operation);

// The wrappers the program's file writers go through. Each counts as one
// operation; a file written whole counts once, when it is opened.
int FaultableRename(const char* from, const char* to);  // as rename(2)
int FaultableUnlink(const char* path);                  // as unlink(2)
void FaultableRename(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
bool FaultableRemove(const std::filesystem::path& path, std::error_code& ec);
// Writes the bytes as the whole file (created or emptied); false when the
// file could not be written completely, with ec saying why.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::error_code& ec);

}  // namespace tw
