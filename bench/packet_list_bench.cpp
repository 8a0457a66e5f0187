// The packet list's build at start-up: a packet directory of 500 packets and
// a reply directory of 500 REP packets, as the list reads them (every packet
// with its date, size and REP mark). Beside it, in the same run: the same
// list with the REP marks looked up one packet at a time, as earlier
// versions did, and a plain listing of both directories (readdir and stat of
// every file), for scale.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/packet_list.h"
#include "host/clock.h"
#include "files/dos_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPackets = 500;

struct Dirs {
  fs::path root;
  Dirs() {
    root = fs::temp_directory_path() / ("tw-list-bench-" + std::to_string(getpid()));
    fs::create_directories(root / "qwk");
    fs::create_directories(root / "rep");
    for (int k = 0; k < kPackets; ++k) {
      const std::string name = "BOARD" + std::to_string(k);
      std::ofstream(root / "qwk" / (name + ".QWK")) << "packet";
      std::ofstream(root / "rep" / (name + ".REP")) << "replies";
    }
  }
  ~Dirs() { fs::remove_all(root); }
};

const Dirs& Directories() {
  static const Dirs dirs;
  return dirs;
}

tw::DosFiles Files(tw::Clock& clock) {
  tw::DriveMap map;
  map.Map('C', Directories().root);
  return tw::DosFiles(std::move(map), clock);
}

void BM_PacketListing(benchmark::State& state) {
  tw::RealClock clock;
  tw::DosFiles files = Files(clock);
  for (auto _ : state) {
    const tw::PacketListing listing = tw::BuildPacketListing(files, "C:\\QWK\\", "C:\\REP\\", "NAME");
    if (listing.packetCount != kPackets || listing.items.front().find("  REP") == std::string::npos)
      state.SkipWithError("the list is not what was written");
    benchmark::DoNotOptimize(listing.items.data());
  }
}

// The list's files with one look-up of the REP packet per packet.
void BM_PacketListingLookupPerPacket(benchmark::State& state) {
  tw::RealClock clock;
  tw::DosFiles files = Files(clock);
  for (auto _ : state) {
    const int count = files.CountFiles("C:\\QWK\\*.q??");
    std::vector<std::string> list(static_cast<std::size_t>(count) + 1, std::string(37, ' '));
    list[0] = "C:\\QWK\\*.q??";
    files.ListFiles(list);
    int marks = 0;
    for (std::size_t i = 1; i < list.size(); ++i)
      marks += files.FileExists("C:\\REP\\" + list[i].substr(0, list[i].find('.')) + ".rep");
    if (marks != kPackets) state.SkipWithError("a REP packet was not found");
  }
}

// readdir and stat of every file of both directories.
void BM_PlainListing(benchmark::State& state) {
  for (auto _ : state) {
    int seen = 0;
    for (const char* dir : {"qwk", "rep"}) {
      for (const auto& item : fs::directory_iterator(Directories().root / dir)) {
        struct stat st {};
        seen += stat(item.path().c_str(), &st) == 0;
      }
    }
    if (seen != 2 * kPackets) state.SkipWithError("files missing");
  }
}

}  // namespace

BENCHMARK(BM_PacketListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PacketListingLookupPerPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainListing)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
