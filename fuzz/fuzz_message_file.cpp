// messages.dat with a conference index from any bytes: the walk by headers
// and the index repair of the opening, then every entry read through the
// index, header, text and line split, then the index sorted by subject and
// its list file built, as opening a conference does.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "files/dos_error.h"
#include "fuzz_support.h"
#include "qwk/index_file.h"
#include "qwk/index_repair.h"
#include "qwk/message_header.h"
#include "qwk/message_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  FuzzedDataProvider input(data, size);
  work.Clear();
  work.Write("001.ndx", input.ConsumeRandomLengthString(2000));
  work.Write("messages.dat", input.ConsumeRemainingBytesAsString());

  tw::MessageFile messages(work.path() / "messages.dat");
  std::int64_t last = 0;
  tw::ScanMessages(messages, [&](std::int64_t block, auto) {
    if (block <= last || block > messages.BlockTotal()) abort();  // forward, inside the file
    last = block;
  });
  tw::ControlData control;
  try {
    tw::RepairPacketIndexes(work.files(), tw::fuzz::WorkDir::kWork, control);
  } catch (const tw::ProgramError&) {
  }
  if (control.conferenceCount != static_cast<int>(control.conferenceTable.conferenceNumbers.size())) abort();

  tw::IndexFile index(work.path() / "001.ndx");
  tw::ConferenceNumbering numbering;
  for (std::int64_t k = 1; k <= index.EntryCount() + 1; ++k) {
    std::int32_t block = index.BlockNumber(k);
    std::optional<tw::MessageHeader> header = messages.ReadHeader(block);
    if (!header) continue;
    tw::ApplyConferenceNumber(*header, numbering);
    const std::int64_t blocks = tw::MessageBlockCount(messages, block, tw::BlockCountOf(*header));
    std::string text = messages.ReadText(block, blocks);
    if (text.size() > static_cast<std::size_t>(messages.BlockTotal()) * tw::kBlockSize) abort();
    if (tw::ReadMessage(messages, block).text != text) abort();  // the one-read path agrees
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
