// Opening a large packet: unpacking it, reading messages.dat once, counting
// and sorting every conference index by subject and building every list file
// (the conference list's first build), a full scan of every header and
// text through the conference indexes (what a search does), and the check of
// the indexes against messages.dat that every opening makes. Beside them,
// for scale, an external `unzip -o -qq` of the same packet and
// `cat messages.dat > /dev/null`.
//
// The packet is TW_BENCH_PACKET when set (scripts/bench.sh builds it with
// qwkbuild); otherwise 100,000 messages in 20 conferences are built here.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "host/clock.h"
#include "files/dos_files.h"
#include "packet_builder.h"
#include "qwk/archive_engine.h"
#include "qwk/control_file.h"
#include "qwk/headers_dat.h"
#include "qwk/index_file.h"
#include "qwk/index_repair.h"
#include "qwk/message_header.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path root;
  fs::path packet;
  fs::path unpacked;  // one unpacked copy for the reading benchmarks

  Fixture() {
    std::string templ = (fs::temp_directory_path() / "tw-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    root = templ;
    if (const char* given = getenv("TW_BENCH_PACKET")) {
      packet = given;
    } else {
      tw::packet::ParseResult parsed =
          tw::packet::ParsePacketDescription("generate 100000 messages in 20 conferences seed 7\n", ".");
      packet = root / "BENCH.QWK";
      if (!parsed.ok || !tw::packet::BuildPacket(parsed.description, packet).ok) std::abort();
    }
    unpacked = root / "unpacked";
    fs::create_directory(unpacked);
    if (!tw::UnpackArchive(packet, unpacked)) std::abort();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path Fresh(const char* name) const {
    fs::path dir = root / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directory(dir);
    return dir;
  }
};

const Fixture& Packet() {
  static Fixture fixture;
  return fixture;
}

using tw::bench::FindAnyCase;

void BM_Unpack(benchmark::State& state) {
  const Fixture& f = Packet();
  for (auto _ : state) {
    state.PauseTiming();
    fs::path dir = f.Fresh("engine");
    state.ResumeTiming();
    tw::ArchiveResult result = tw::UnpackArchive(f.packet, dir);
    if (!result) state.SkipWithError(result.reason.c_str());
  }
}

void BM_ExternalUnzip(benchmark::State& state) {
  const Fixture& f = Packet();
  for (auto _ : state) {
    state.PauseTiming();
    fs::path dir = f.Fresh("unzip");
    state.ResumeTiming();
    tw::bench::RunQuiet({"unzip", "-o", "-qq", f.packet.string(), "-d", dir.string()});
  }
}

void BM_ReadMessagesDat(benchmark::State& state) {
  fs::path dat = FindAnyCase(Packet().unpacked, "MESSAGES.DAT");
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    std::FILE* in = std::fopen(dat.c_str(), "rb");
    std::size_t total = 0;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in)) total += n;
    std::fclose(in);
    benchmark::DoNotOptimize(total);
  }
}

void BM_CatMessagesDat(benchmark::State& state) {
  fs::path dat = FindAnyCase(Packet().unpacked, "MESSAGES.DAT");
  for (auto _ : state) tw::bench::RunQuiet({"cat", dat.string()});
}

// Every conference index, entry by entry: header, text, lines.
void BM_ScanAllMessages(benchmark::State& state) {
  const fs::path dir = Packet().unpacked;
  std::vector<fs::path> indexes;
  for (const auto& item : fs::directory_iterator(dir)) {
    std::string name = item.path().filename().string();
    if (name.size() == 7 && std::isdigit(static_cast<unsigned char>(name[0]))) indexes.push_back(item.path());
  }
  std::int64_t messages = 0;
  for (auto _ : state) {
    tw::MessageFile file(FindAnyCase(dir, "MESSAGES.DAT"));
    std::size_t lines = 0;
    for (const fs::path& index : indexes) {
      tw::IndexFile in(index);
      for (std::int64_t k = 1; k <= in.EntryCount(); ++k) {
        std::int32_t block = in.BlockNumber(k);
        std::optional<tw::MessageHeader> header = file.ReadHeader(block);
        if (!header) continue;
        lines += tw::SplitText(file.ReadText(block, tw::BlockCountOf(*header))).size();
        ++messages;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(messages);
}

// The conference list's first build: every index counted, sorted by subject
// and its list file written, on a fresh copy of the indexes each time.
void BM_SortAndListAllIndexes(benchmark::State& state) {
  const Fixture& f = Packet();
  std::vector<fs::path> indexes;
  for (const auto& item : fs::directory_iterator(f.unpacked)) {
    std::string name = item.path().filename().string();
    if (name.size() == 7 && std::isdigit(static_cast<unsigned char>(name[0]))) indexes.push_back(item.path());
  }
  tw::RealClock clock;
  std::int64_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path dir = f.Fresh("lists");
    fs::create_hard_link(FindAnyCase(f.unpacked, "MESSAGES.DAT"), dir / "MESSAGES.DAT");
    for (const fs::path& index : indexes) fs::copy_file(index, dir / index.filename());
    tw::DriveMap map;
    map.Map('W', dir);
    tw::DosFiles files(map, clock);
    state.ResumeTiming();
    for (const fs::path& index : indexes) {
      std::string name = index.filename().string();
      entries += tw::IndexEntryCount(dir / name);
      tw::SortIndexBySubject(files, "W:\\", name);
      tw::BuildMessageListFile(files, "W:\\", name, "MESSAGES.DAT", {});
    }
  }
  state.SetItemsProcessed(entries);
}

// What the opening adds for packets from real boards: the walk through
// messages.dat by headers and the check of every index. With keepIndexes
// the packet is clean and nothing is written; without, every conference
// index and personal.ndx are built from messages.dat.
void RepairIndexes(benchmark::State& state, bool keepIndexes) {
  const Fixture& f = Packet();
  tw::RealClock clock;
  std::int64_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path dir = f.Fresh("repair");
    for (const auto& item : fs::directory_iterator(f.unpacked)) {
      const bool index = item.path().extension() == ".NDX" || item.path().extension() == ".ndx";
      if (index && !keepIndexes) continue;
      if (index) fs::copy_file(item.path(), dir / item.path().filename());
      else fs::create_hard_link(item.path(), dir / item.path().filename());
    }
    tw::DriveMap map;
    map.Map('W', dir);
    tw::DosFiles files(map, clock);
    tw::ControlData control = tw::ReadControlFile(files, "W:\\");
    state.ResumeTiming();
    const tw::IndexRepair repair = tw::RepairPacketIndexes(files, "W:\\", control);
    found = repair.messagesFound;
    if (keepIndexes != repair.built.empty()) state.SkipWithError("indexes built for a clean packet, or none built");
  }
  state.SetItemsProcessed(found * state.iterations());
}
void BM_RepairCleanPacket(benchmark::State& state) { RepairIndexes(state, true); }
void BM_RepairPacketWithoutIndexes(benchmark::State& state) { RepairIndexes(state, false); }

// HEADERS.DAT of a 20,000-message packet, parsed in the one pass that the
// first message shown makes (opening the packet does not read it): sections
// as a board of today writes them, about 330 bytes each.
void BM_ParseHeadersDat20k(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < 20000; ++k) {
    char section[512];
    std::snprintf(section, sizeof section,
                  "[%x]\r\nUtf8: false\r\nConference: 2003\r\nWhenWritten: 20261214081500-0800 1e0\r\n"
                  "WhenImported: 20261214081501-0800 1e0\r\nExportedFrom: VERT 2003 %d\r\n"
                  "Message-ID: <%d.2003@vert.synchro.net>\r\nIn-Reply-To: <%d.2003@vert.synchro.net>\r\n"
                  "To: Dave Long-Name-That-Is-Over-Twenty-Five-Chars\r\nFrom: Digital Man\r\n"
                  "Subject: Re: A subject that is definitely longer than 25 characters\r\n\r\n",
                  (k + 1) * 384, k, k, k - 1);
    text += section;
  }
  std::size_t sections = 0;
  for (auto _ : state) sections = tw::HeadersDat::Parse(text).size();
  if (sections != 20000) state.SkipWithError("sections lost");
  state.SetItemsProcessed(static_cast<std::int64_t>(sections) * state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

}  // namespace

BENCHMARK(BM_ParseHeadersDat20k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExternalUnzip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadMessagesDat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatMessagesDat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortAndListAllIndexes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanAllMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepairCleanPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepairPacketWithoutIndexes)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
