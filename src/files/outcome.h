#pragma once
// How an operation that can fail came out: one kind and, for anything but
// success, the reason the user is told. Results that carry more (the names an
// unpack wrote, where a copy was kept) are an Outcome with their own fields.
#include <string>
#include <utility>

namespace tw {

enum class OutcomeKind {
  kDone,           // it worked
  kFailed,         // it did not; reason says why
  kNotPossible,    // not tried, nothing changed: another way must do it
  kDiskFull,       // it stopped because the disk (or a file size limit) was full
  kEncrypted,      // the archive holds encrypted entries, and no password comes with a packet
  kEngineMissing,  // the archive library could not be loaded: no fault of the archive
};

struct Outcome {
  OutcomeKind kind = OutcomeKind::kDone;
  std::string reason;

  bool Ok() const { return kind == OutcomeKind::kDone; }
  explicit operator bool() const { return Ok(); }
  bool Is(OutcomeKind k) const { return kind == k; }
  // Marks it failed with why; kind says how.
  void Fail(std::string why, OutcomeKind how = OutcomeKind::kFailed) {
    kind = how;
    reason = std::move(why);
  }
};

}  // namespace tw
