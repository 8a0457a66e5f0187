#include "app/home_directory.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/dos_files.h"

namespace tw {

void SetUpHomeDirectory(DosFiles& files, std::string_view value) {
  std::string home(value);
  if (home.size() > 1 && (home.back() == '\\' || home.back() == '/')) home.pop_back();
  if (home.empty()) return;
  // A host path: its DOS form is a drive and a directory on that drive.
  if (home.front() == '/') {
    auto dos = files.DosPath(std::filesystem::path(home).lexically_normal());
    if (!dos) return;
    home = *dos;
    if (home.size() > 2 && home.back() == '\\') home.pop_back();
  }
  if (home.size() < 2 || home[1] != ':') {
    files.ChangeDir(home);
  } else {
    files.ChangeDrive(home.substr(0, 1));
    std::string directory = home.substr(2);
    // After a drive, "/" only separates: it does not mean the host root.
    if (!directory.empty() && directory.front() == '/') directory.front() = '\\';
    if (files.DosError() == 0 && !directory.empty()) files.ChangeDir(directory);
  }
  files.SetDosError(0);
}

std::optional<std::filesystem::path> DefaultHomeDirectory(const char* xdgConfigHome,
                                                          const char* home) {
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::filesystem::path(xdgConfigHome) / "tarnwick";
  if (home && home[0] == '/') return std::filesystem::path(home) / ".config" / "tarnwick";
  return std::nullopt;
}

std::optional<std::string> HomeDirectoryFromEnvironment() {
  if (const char* variable = std::getenv("TARNWICK")) return std::string(variable);
  auto home = DefaultHomeDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!home) return std::nullopt;
  // A directory that can not be made leaves the program where it stands,
  // as an unusable TARNWICK does.
  std::error_code ignored;
  std::filesystem::create_directories(*home, ignored);
  return home->string();
}

}  // namespace tw
