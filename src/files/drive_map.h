#pragma once
// Which host directory each DOS drive letter stands for.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace tw {

class DriveMap {
 public:
  // C: the data directory ($XDG_DATA_HOME/tarnwick, else ~/.local/share/tarnwick,
  // created when missing), Z: the host root, and every TARNWICK_DRIVE_<LETTER>
  // (a host directory; relative ones are taken from the working directory; an
  // empty value removes the letter). The default C: directory is only made
  // when TARNWICK_DRIVE_C does not replace it.
  static DriveMap FromEnvironment();

  // Roots are kept absolute and lexically normal, without a trailing "/".
  void Map(char letter, std::filesystem::path hostRoot);
  void Unmap(char letter);
  // The host directory of a drive (either case); nullopt when unmapped.
  std::optional<std::filesystem::path> Root(char letter) const;
  // The drive whose root holds the host path most closely, and the DOS path
  // below it ("Z:\HOME\ANN" style with host names as they are).
  std::optional<std::string> ToDos(const std::filesystem::path& hostPath) const;

 private:
  std::array<std::optional<std::filesystem::path>, 26> roots_{};
};

}  // namespace tw
