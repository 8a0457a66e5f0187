// A waiting REP packet's files from any bytes, merged into an open packet as
// the opening does: its files taken from the side directory, its attxref.dat
// read, the attachments kept only for copies it brought, the reply index
// rebuilt. Whatever it holds, the packet's own files stay as they were,
// nothing but the REP's message file, attxref.dat and the copies it names
// joins the work directory, and every attachment kept is one of those copies.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <set>

#include "app/work_directory.h"
#include "files/dos_error.h"
#include "fuzz_support.h"
#include "qwk/attachment_lists.h"
#include "qwk/reply_index.h"
#include "qwk/safe_name.h"
#include "text/line_split.h"
#include "text/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  namespace fs = std::filesystem;
  FuzzedDataProvider input(data, size);
  work.Clear();
  // The open packet's own files.
  work.Write("CONTROL.DAT", "control");
  work.Write("MESSAGES.DAT", "messages");
  fs::create_directory(work.path() / "rep");
  // The REP's files: the message file, attxref.dat, and a few files under
  // names the input chooses (copies, or a planted packet file).
  work.Write("rep/FUZZBBS.MSG", input.ConsumeRandomLengthString(4096));
  if (input.ConsumeBool()) work.Write("rep/ATTXREF.DAT", input.ConsumeRandomLengthString(1024));
  for (int k = input.ConsumeIntegralInRange(0, 4); k > 0; --k) {
    std::string name = input.ConsumeRandomLengthString(12);
    if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string::npos || name == "." ||
        name == "..")
      continue;
    work.Write("rep/" + name, "copy");
  }
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(work.path())) before.insert(entry.path().filename().string());

  tw::ReplyStore store;
  store.workDirectory = tw::fuzz::WorkDir::kWork;
  store.bbsId = "FUZZBBS";
  try {
    const std::set<std::string> taken = tw::TakeRepFiles(work.files(), "C:\\rep\\", "C:\\", "FUZZBBS.msg");
    if (tw::fuzz::WorkDir::ReadAll(work.path() / "CONTROL.DAT") != "control" || tw::fuzz::WorkDir::ReadAll(work.path() / "MESSAGES.DAT") != "messages")
      abort();
    if (fs::exists(work.path() / "rep")) abort();
    for (const auto& entry : fs::directory_iterator(work.path())) {
      const std::string name = entry.path().filename().string();
      const std::string upper = tw::AsciiUpperCopy(name);
      if (before.count(name) || upper == "FUZZBBS.MSG" || upper == "ATTXREF.DAT" || taken.count(upper)) continue;
      abort();  // something the REP may not bring joined the packet
    }
    tw::ReplyAttachments attachments;
    if (fs::exists(work.path() / "ATTXREF.DAT")) {
      attachments = tw::LoadAttachXref(tw::SplitLines(tw::fuzz::WorkDir::ReadAll(work.path() / "ATTXREF.DAT")));
    }
    tw::KeepBroughtAttachments(taken, attachments);
    for (const tw::ReplyAttachment& attachment : attachments)
      if (!attachment.storedName.empty() && !taken.count(tw::AsciiUpperCopy(tw::SafeBareName(attachment.storedName))))
        abort();
    tw::RebuildReplyIndex(work.files(), store);
  } catch (const tw::ProgramError&) {
  }
  return 0;
}
