// A REP message file (a waiting REP packet's, or one left by an earlier run)
// from any bytes: the reply index rebuilt from it, then a new reply stored,
// the first reply edited and the last indexed one killed, as the reader does.
// Whatever the file holds, a new reply goes after all of it and keeps every
// byte before it; the index points only at headers inside the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "files/dos_error.h"
#include "fuzz_support.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "qwk/rep_writer.h"
#include "qwk/reply_index.h"
#include "qwk/work_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  FuzzedDataProvider input(data, size);
  work.Clear();
  const std::string text = input.ConsumeRandomLengthString(600);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  work.Write("FUZZBBS.msg", bytes);
  const std::filesystem::path message = work.path() / "FUZZBBS.msg";

  tw::ReplyStore store;
  store.workDirectory = tw::fuzz::WorkDir::kWork;
  store.bbsId = "FUZZBBS";
  store.userName = "ANN USER";
  try {
    tw::RebuildReplyIndex(work.files(), store);
  } catch (const tw::ProgramError&) {
    return 0;
  }
  const std::string before = tw::fuzz::WorkDir::ReadAll(message);
  {
    tw::IndexFile index(work.path() / "reply.ndx");
    if (index.EntryCount() != store.replyCount) abort();
    const std::int64_t blocks = static_cast<std::int64_t>(before.size()) / tw::kBlockSize;
    for (std::int64_t k = 1; k <= index.EntryCount(); ++k)
      if (index.BlockNumber(k) < 2 || index.BlockNumber(k) > blocks) abort();  // a header inside the file
  }

  tw::ReplyJob job;
  job.header.from = "SYSOP";
  job.header.subject = "Fuzz";
  job.replyText = text;
  try {
    if (!tw::WriteReply(work.files(), store, job, tw::DateTime{})) return 0;
  } catch (const tw::ProgramError&) {
    return 0;
  }
  const std::string after = tw::fuzz::WorkDir::ReadAll(message);
  const std::size_t kept = before.empty() ? tw::kBlockSize : before.size();
  if (after.size() < kept || after.compare(0, before.size(), before) != 0) abort();  // nothing overwritten
  if (after.size() % tw::kBlockSize != 0) abort();

  // Edit the first reply and kill the last one the index reaches.
  for (int round = 0; round < 2 && store.replyCount > 0; ++round) {
    tw::IndexFile index(work.path() / "reply.ndx");
    tw::MessageFile messages(message);
    const std::int64_t k = round == 0 ? 1 : store.replyCount;
    const std::int64_t block = index.BlockNumber(k);
    const std::optional<tw::MessageHeader> header = messages.ReadHeader(block);
    if (!header) abort();
    const std::int64_t count = tw::BlockCountOf(*header);
    try {
      if (round == 0) {
        tw::ReplyJob edit;
        edit.header = *header;
        edit.replyText = text + "\xE3";
        edit.editReply = true;
        edit.readerCurrentBlock = block;
        edit.readerCurrentBlockCount = count;
        tw::WriteReply(work.files(), store, edit, tw::DateTime{});
      } else {
        tw::RemoveReply(work.files(), store, block, count);
      }
    } catch (const tw::ProgramError&) {
    }
  }
  return 0;
}
