/*
 * One process-wide FileFaultState holds the armed plan, the number of operations counted and
 * whether the failure fired. Each wrapper calls FileFault before its real operation. FileFault
 * counts only while the plan is counting, and at the failAt-th call it either kills the process or
 * returns the errno of the plan's DOS error, and then the wrapper skips the real operation.
 * Disarming resets the state, so the wrappers pass straight through.
 */
#include "files/file_faults.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include <signal.h>
#include <unistd.h>

#include "files/dos_error.h"

namespace tw {

namespace {

struct FileFaultState {
  FileFaultPlan plan;
  int count = 0;
  bool fired = false;
};

FileFaultState& State() {
  static FileFaultState state;
  return state;
}

}  // namespace

void ArmFileFaults(const FileFaultPlan& plan) {
  // Resetting first clears the count and the fired flag of any earlier plan.
  State() = FileFaultState{};
  State().plan = plan;
  // Counting is forced on. With failAt 0 no call ever matches, since the count starts at 1.
  State().plan.counting = true;
}

void DisarmFileFaults() { State() = FileFaultState{}; }

int FileOperationCount() { return State().count; }

bool FileFaultFired() { return State().fired; }

// Unlisted errors, 0 included, give EIO.
int ErrnoOfDosError(int dosError) {
  switch (dosError) {
    case kDiskFull:
      return ENOSPC;
    case kAccessDenied:
      return EACCES;
    case kWriteProtectViolation:
      return EROFS;
    case kFileNotFound:
    case kPathNotFound:
      return ENOENT;
    case kFileAlreadyExists:
      return EEXIST;
    case kTooManyHandles:
      return EMFILE;
    case kRenameAcrossDisks:
      return EXDEV;
    default:
      return EIO;
  }
}

int FileFault(FileOperation) {
  FileFaultState& state = State();
  if (!state.plan.counting) return 0;
  ++state.count;
  if (state.count != state.plan.failAt) return 0;
  // SIGKILL cannot be caught, so fired is never set in this case.
  if (state.plan.killInstead) kill(getpid(), SIGKILL);
  state.fired = true;
  errno = ErrnoOfDosError(state.plan.dosError);
  // Every value ErrnoOfDosError returns is nonzero, so callers can read any nonzero result as a
  // failure.
  return errno;
}

int FaultableRename(const char* from, const char* to) {
  if (FileFault(FileOperation::kRename) != 0) return -1;
  return std::rename(from, to);
}

int FaultableUnlink(const char* path) {
  if (FileFault(FileOperation::kRemove) != 0) return -1;
  return unlink(path);
}

void FaultableRename(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  if (int err = FileFault(FileOperation::kRename); err != 0) {
    ec.assign(err, std::generic_category());
    return;
  }
  std::filesystem::rename(from, to, ec);
}

bool FaultableRemove(const std::filesystem::path& path, std::error_code& ec) {
  if (int err = FileFault(FileOperation::kRemove); err != 0) {
    ec.assign(err, std::generic_category());
    return false;
  }
  return std::filesystem::remove(path, ec);
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::error_code& ec) {
  ec.clear();
  if (int err = FileFault(FileOperation::kWrite); err != 0) {
    // A write that failed half-way leaves the file emptied, as a full disk does.
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    ec.assign(err, std::generic_category());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out.is_open()) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out.is_open()) out.close();
  // A failed open, write or close all give no_space_on_device.
  if (!out) {
    ec = std::make_error_code(std::errc::no_space_on_device);
    return false;
  }
  return true;
}

}  // namespace tw
