/*
 * Creates a uniquely named directory under the system temporary path with mkdtemp, lets a test
 * write and read files by paths relative to it, and removes the whole tree when the object is
 * destroyed. Clean-up reports errors through an error_code instead of throwing, so a destructor
 * never fails the test.
 */
#include "temp_dir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace tw::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tw-test-XXXXXX").string();
  // mkdtemp fills in the trailing XXXXXX of the writable buffer in place and creates the
  // directory. If it fails, the constructor throws, so no destructor will try to remove anything.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only test files and folders must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view content) const {
  std::filesystem::path p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return p;
}

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened inserts nothing, and Read then returns an empty string.
  s << in.rdbuf();
  return s.str();
}

}  // namespace tw::test
