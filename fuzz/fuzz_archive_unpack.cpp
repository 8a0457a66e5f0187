// Any bytes as an archive: unpacking must never write outside the target, and
// must not fail in any way but through its result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_support.h"
#include "qwk/archive_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tw::fuzz::WorkDir work;
  static const std::filesystem::path target = [] {
    std::filesystem::path t = work.path() / "target";
    std::filesystem::create_directory(t);
    return t;
  }();
  // Small bounds keep each run quick; the logic is the same at any size.
  tw::ArchiveLimits limits;
  limits.maxTotalBytes = 8 << 20;
  limits.maxEntryBytes = 4 << 20;
  limits.floorBytes = 1 << 20;
  limits.maxEntries = 200;
  tw::UnpackArchiveMemory(std::as_bytes(std::span(data, size)), target, limits);
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(work.path(), ec)) {
    if (item.path() != target) abort();  // something landed beside the target
  }
  for (const auto& item : std::filesystem::directory_iterator(target, ec)) {
    if (!item.is_regular_file() || item.is_symlink()) abort();
    std::filesystem::remove(item.path(), ec);
  }
  return 0;
}
