#pragma once
// A private work directory for one fuzzing process, with drive C: mapped onto
// it for the readers that take DOS names.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "files/dos_files.h"
#include "files/drive_map.h"

namespace tw::fuzz {

class WorkDir {
 public:
  WorkDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tw-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) abort();
    path_ = templ;
    DriveMap map;
    map.Map('C', path_);
    files_.emplace(std::move(map), clock_);
  }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  DosFiles& files() { return *files_; }
  static constexpr const char* kWork = "C:\\";

  // Empties the directory, so every input starts from nothing.
  void Clear() {
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(path_, ec)) {
      std::filesystem::remove_all(item.path(), ec);
    }
  }
  // A file's bytes, empty when it can not be read.
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(std::string_view name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

 private:
  std::filesystem::path path_;
  VirtualClock clock_;
  std::optional<DosFiles> files_;
};

}  // namespace tw::fuzz
