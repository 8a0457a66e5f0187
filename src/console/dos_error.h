#pragma once
// Error numbers shared by the file services and the error trap, and the
// exception that carries a raised error to the trap.
#include <stdexcept>
#include <string>
#include <string_view>

namespace tw {

// The message text of an error number ("Undefined error" for unknown ones).
std::string_view DosErrorText(int number);

// The error number for a host errno value. pathMissing chooses 76 over 53 for
// ENOENT when a directory of the path is missing.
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
