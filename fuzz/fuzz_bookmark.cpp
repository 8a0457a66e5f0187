// The bookmark file from any bytes, and the read-flag line escape both ways.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "files/dos_error.h"
#include "fuzz_support.h"
#include "qwk/bookmark.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  FuzzedDataProvider input(data, size);
  std::string entry = input.ConsumeRandomLengthString(tw::kReadFlagsBytes);
  if (!entry.empty()) {
    std::string padded = entry;
    padded.resize(tw::kReadFlagsBytes, '\0');
    // An entry shorter than kReadFlagsBytes must come back NUL-padded to that length, so "ab"
    // returns as "ab" followed by NULs.
    if (tw::DecodeReadFlagsLine(tw::EncodeReadFlagsLine(entry)) != padded) abort();
  }
  // The flag count is drawn from 1 to 402, and every byte left becomes the bookmark file.
  tw::ReadFlags flags(input.ConsumeIntegralInRange<std::size_t>(1, 402));
  work.Clear();
  work.Write("tw.bmk", input.ConsumeRemainingBytesAsString());
  // Reading then writing may fail only through ProgramError; anything else that escapes ends the
  // run.
  try {
    tw::ReadBookmark(work.files(), tw::fuzz::WorkDir::kWork, flags);
    tw::WriteBookmark(work.files(), tw::fuzz::WorkDir::kWork, flags, tw::BookmarkRecord{1, 2});
  } catch (const tw::ProgramError&) {
  }
  return 0;
}
