#include <filesystem>
#include <string>

#include "app/start_up.h"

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

}  // namespace tw
