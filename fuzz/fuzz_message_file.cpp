// messages.dat with a conference index from any bytes: every entry is read
// through the index, header, text and line split, then the index is sorted by
// subject and its list file built, as opening a conference does.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "console/dos_error.h"
#include "fuzz_support.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  FuzzedDataProvider input(data, size);
  work.Clear();
  work.Write("001.ndx", input.ConsumeRandomLengthString(2000));
  work.Write("messages.dat", input.ConsumeRemainingBytesAsString());

  tw::IndexFile index(work.path() / "001.ndx");
  tw::MessageFile messages(work.path() / "messages.dat");
  bool byteConferenceMode = false;
  for (std::int64_t k = 1; k <= index.EntryCount() + 1; ++k) {
    std::int32_t block = index.BlockNumber(k);
    std::optional<tw::MessageHeader> header = messages.ReadHeader(block);
    if (!header) continue;
    tw::ApplyConferenceNumber(*header, byteConferenceMode);
    std::string text = messages.ReadText(block, tw::BlockCountOf(*header));
    if (text.size() > static_cast<std::size_t>(messages.BlockTotal()) * tw::kBlockSize) abort();
    tw::SplitText(text, 350);
    if (tw::MessageListLine(*header, false).size() != tw::kListLineWidth) abort();
  }
  const std::vector<std::string> twits = {"MAX POWER", "modem"};
  try {
    std::int64_t before = index.EntryCount();
    tw::SortIndexBySubject(work.files(), tw::fuzz::WorkDir::kWork, "001.ndx");
    if (tw::IndexEntryCount(work.path() / "001.ndx") != before) abort();  // no entry lost
    tw::BuildMessageListFile(work.files(), tw::fuzz::WorkDir::kWork, "001.ndx", "messages.dat", twits);
  } catch (const tw::ProgramError&) {
  }
  return 0;
}
