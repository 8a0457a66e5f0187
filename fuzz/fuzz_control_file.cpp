// control.dat and DOOR.ID from any bytes: a failure may only be a raised
// program error, and the tables must keep their documented bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>

#include "files/dos_error.h"
#include "fuzz_support.h"
#include "qwk/control_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  FuzzedDataProvider input(data, size);
  work.Clear();
  work.Write("DOOR.ID", input.ConsumeRandomLengthString(4096));
  work.Write("control.dat", input.ConsumeRemainingBytesAsString());
  tw::ReadDoorId(work.files(), tw::fuzz::WorkDir::kWork);
  try {
    tw::ControlData control = tw::ReadControlFile(work.files(), tw::fuzz::WorkDir::kWork);
    const tw::ConferenceTable& table = control.conferenceTable;
    // Line 11 may read as a negative number: then there are no conferences.
    if (control.conferenceCount < 0) abort();
    if (table.conferenceNumbers.size() != table.conferenceNames.size()) abort();
    if (table.conferenceNumbers.size() != static_cast<std::size_t>(std::max(control.conferenceCount, 0))) abort();
    for (const std::string& name : table.conferenceNames) {
      if (name.size() > 13) abort();
    }
  } catch (const tw::ProgramError&) {
  }
  return 0;
}
