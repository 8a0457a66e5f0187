// The costs of the stored replies with 1,000 replies already in the REP
// message file and one of 10,000 lines among them: storing one more,
// replacing the one in the middle with an edited copy, and killing one from
// the middle, beside a plain copy of the same REP message file. Each timed
// step starts from the same file: the file is put back between iterations,
// outside the timing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/clock.h"
#include "files/dos_files.h"
#include "files/drive_map.h"
#include "qwk/rep_writer.h"
#include "qwk/reply_index.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr int kReplies = 1000;
constexpr int kLongReplyLines = 10000;
constexpr int kMiddle = kReplies / 2;
constexpr const char* kWork = "C:\\TW$$WORK\\";

std::string ReplyText(int lines) {
  std::string text;
  for (int k = 1; k <= lines; ++k) text += "Line " + std::to_string(k) + " of a reply about modems and doors.\xE3";
  return text;
}

ReplyJob Job(int lines) {
  ReplyJob job;
  job.header.status = ' ';
  job.header.messageNumber = "1234   ";
  job.header.from = "SYSOP";
  job.header.subject = "Re: benchmarks";
  job.header.conferenceNumber = 3;
  job.replyText = ReplyText(lines);
  return job;
}

// A work directory with the replies stored, and a pristine copy of its
// message file and index to put back between iterations.
struct ReplyStoreFixture {
  fs::path root;
  VirtualClock clock;
  DosFiles files;
  ReplyStore store;
  fs::path messageFile, indexFile, savedMessage, savedIndex;

  static fs::path MakeRoot() {
    std::string templ = (fs::temp_directory_path() / "tw-reply-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    fs::create_directories(fs::path(templ) / "TW$$WORK");
    return templ;
  }
  static DriveMap DriveOn(const fs::path& path) {
    DriveMap map;
    map.Map('C', path);
    return map;
  }

  explicit ReplyStoreFixture(int replies = kReplies) : root(MakeRoot()), files(DriveOn(root), clock) {
    store.workDirectory = kWork;
    store.bbsId = "BENCHBBS";
    store.userName = "ANN USER";
    for (int k = 1; k <= replies; ++k) {
      ReplyJob job = Job(k == kMiddle ? kLongReplyLines : 8);
      WriteReply(files, store, job, clock.Local());
    }
    messageFile = root / "TW$$WORK" / RepMessageFileName(store);
    indexFile = root / "TW$$WORK" / "reply.ndx";
    savedMessage = root / "saved.msg";
    savedIndex = root / "saved.ndx";
    fs::copy_file(messageFile, savedMessage, fs::copy_options::overwrite_existing);
    fs::copy_file(indexFile, savedIndex, fs::copy_options::overwrite_existing);
  }
  ~ReplyStoreFixture() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  void PutBack() {
    fs::copy_file(savedMessage, messageFile, fs::copy_options::overwrite_existing);
    fs::copy_file(savedIndex, indexFile, fs::copy_options::overwrite_existing);
    store.replyCount = RebuildReplyIndex(files, store);
  }
  // The first block and block count of reply number n, from the index.
  std::pair<std::int64_t, std::int64_t> Reply(int n) {
    std::int64_t block = 2, count = 0;
    for (int k = 1; k <= n; ++k) {
      block += count;
      count = std::atoll(ReadHeaderField(block).c_str());
    }
    return {block, count};
  }
  std::string ReadHeaderField(std::int64_t block) {
    MessageFile file(messageFile);
    const std::optional<MessageHeader> header = file.ReadHeader(block);
    return header ? header->blockCount : std::string("1");
  }
};

ReplyStoreFixture& Fixture() {
  static ReplyStoreFixture fixture;
  return fixture;
}

// Ten replies stored: storing one more must cost what it costs with 1,000
// (every stored reply is synced to the disk, so the cost is that of the
// disk; TMPDIR names where the work directory is made).
ReplyStoreFixture& FewRepliesFixture() {
  static ReplyStoreFixture fixture(10);
  return fixture;
}

// One more reply stored into the fixture's replies, which are put back as
// they were after each.
void StoreOneMore(benchmark::State& state, ReplyStoreFixture& f) {
  for (auto _ : state) {
    ReplyJob job = Job(8);
    WriteReply(f.files, f.store, job, f.clock.Local());
    state.PauseTiming();
    f.PutBack();
    state.ResumeTiming();
  }
}

void BM_StoreReplyAfterTen(benchmark::State& state) { StoreOneMore(state, FewRepliesFixture()); }

void BM_StoreReply(benchmark::State& state) { StoreOneMore(state, Fixture()); }

void BM_ReplaceMiddleReply(benchmark::State& state) {
  ReplyStoreFixture& f = Fixture();
  const auto [block, count] = f.Reply(kMiddle);
  for (auto _ : state) {
    ReplyJob job = Job(kLongReplyLines + 1);
    job.editReply = true;
    job.readerCurrentBlock = block;
    job.readerCurrentBlockCount = count;
    FillReplyHeader(job, f.store.userName, f.clock.Local());
    ReplaceReply(f.files, f.store, job);
    state.PauseTiming();
    f.PutBack();
    state.ResumeTiming();
  }
}

void BM_KillMiddleReply(benchmark::State& state) {
  ReplyStoreFixture& f = Fixture();
  const auto [block, count] = f.Reply(kMiddle + 1);
  for (auto _ : state) {
    RemoveReply(f.files, f.store, block, count);
    state.PauseTiming();
    f.PutBack();
    state.ResumeTiming();
  }
}

// The disk's floor for a stored reply: what storing one must at least do,
// two small appends (the message and its index entry), each synced, in the
// same work directory.
void BM_TwoSyncedAppends(benchmark::State& state) {
  ReplyStoreFixture& f = FewRepliesFixture();
  const fs::path message = f.root / "TW$$WORK" / "floor.msg";
  const fs::path index = f.root / "TW$$WORK" / "floor.ndx";
  const std::string block(1024, 'x');
  for (auto _ : state) {
    for (const fs::path& path : {message, index}) {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd < 0 || write(fd, block.data(), path == index ? 5 : block.size()) < 0 || fsync(fd) != 0)
        state.SkipWithError("the floor could not be written");
      if (fd >= 0) close(fd);
    }
  }
  std::error_code error;
  fs::remove(message, error);
  fs::remove(index, error);
}

// The yardstick: a plain copy of the same REP message file.
void BM_CopyRepMessageFile(benchmark::State& state) {
  ReplyStoreFixture& f = Fixture();
  const fs::path copy = f.root / "copy.msg";
  for (auto _ : state) fs::copy_file(f.savedMessage, copy, fs::copy_options::overwrite_existing);
  state.counters["bytes"] = static_cast<double>(fs::file_size(f.savedMessage));
}

BENCHMARK(BM_StoreReplyAfterTen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreReply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceMiddleReply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KillMiddleReply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoSyncedAppends)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyRepMessageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
