// The user's own list files from any bytes, as a hand edit or a bad disk can
// leave them: the twit list, the tagline and pick lists (one format), and the
// read state kept aside for a packet. Whatever they hold, the twit list and
// the taglines load without a crash, every tagline's text has the tagline's
// width, the highlighted tagline is one of the list, and a kept read state is
// handed back whole and only for the key it was written for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "app/kept_bookmark.h"
#include "files/dos_error.h"
#include "fuzz_support.h"
#include "qwk/twit_list.h"
#include "reply/taglines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  FuzzedDataProvider input(data, size);
  work.Clear();
  const std::string twits = input.ConsumeRandomLengthString(4096);
  const std::string taglines = input.ConsumeRandomLengthString(4096);
  const std::uint64_t seed = input.ConsumeIntegral<std::uint64_t>();
  const std::string kept = input.ConsumeRemainingBytesAsString();
  work.Write("tarnwick.twt", twits);
  work.Write("tarnwick.tag", taglines);
  try {
    tw::LoadTwitList(work.files(), "C:\\tarnwick.twt");
    if (std::optional<tw::TaglineList> list = tw::LoadTaglines(work.files(), "C:\\tarnwick.tag")) {
      const int count = static_cast<int>(list->size());
      for (const std::string& entry : *list)
        if (tw::TaglineText(entry).size() != static_cast<std::size_t>(tw::kTaglineWidth)) abort();
      for (const tw::TagType type : {tw::TagType::Random, tw::TagType::Sequential, tw::TagType::Sticky}) {
        const int index = tw::PreselectTagline(type, count / 2, count, tw::SeededTaglineDraw(seed));
        const int shown = tw::HighlightedTagline(index, count);
        if (count > 0 ? shown < 1 || shown > count : shown != 0) abort();
      }
    }
  } catch (const tw::ProgramError&) {
  }

  // A side file under the name of one packet's key, holding anything.
  tw::PacketKey key{"/qwk/FUZZ.QWK", 1234, 5678, true};
  const std::filesystem::path side = tw::KeptBookmarkPath(work.path(), key);
  work.Write(side.filename().string(), kept);
  std::optional<std::string> taken = tw::KeptBookmark(work.path(), key);
  tw::PacketKey other{"/qwk/OTHER.QWK", 1234, 5678, true};
  if (tw::KeptBookmarkPath(work.path(), other) != side && tw::KeptBookmark(work.path(), other)) abort();
  // What is kept for a key comes back whole.
  if (tw::KeepBookmark(work.path(), key, kept)) {
    taken = tw::KeptBookmark(work.path(), key);
    if (!taken || *taken != kept) abort();
  }
  return 0;
}
