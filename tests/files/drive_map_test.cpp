#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "files/drive_map.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  // Restores every name that Set touched: variables that held a value get it back, and variables
  // that were absent are unset again.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    // Only the first Set of a name records the old value, so a second Set in the same test cannot
    // replace the real original with a test value.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  void ClearDrives() {
    // Unsets all 26 drive variables so the caller's own environment cannot map letters during the
    // test; going through Set means they come back afterwards.
    for (char letter = 'A'; letter <= 'Z'; ++letter) Set(std::string("TARNWICK_DRIVE_") + letter, nullptr);
  }

 private:
  // Maps each changed name to its value before the test, where nullopt means the variable was
  // unset.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DriveMapTest, DataDirectoryFromXdgDataHome) {
  TempDir t;
  Environment env;
  env.ClearDrives();
  env.Set("XDG_DATA_HOME", (t.path() / "xdg").c_str());
  DriveMap map = DriveMap::FromEnvironment();
  EXPECT_EQ(map.Root('C'), t.path() / "xdg" / "tarnwick");
  EXPECT_TRUE(fs::is_directory(t.path() / "xdg" / "tarnwick"));
  // Letters match in either case, and Z: defaults to the root directory; 'D' is unmapped here and
  // '1' is no drive, so both give nothing.
  EXPECT_EQ(map.Root('z'), fs::path("/"));
  EXPECT_FALSE(map.Root('D'));
  EXPECT_FALSE(map.Root('1'));
}

TEST(DriveMapTest, DataDirectoryUnderHomeOtherwise) {
  TempDir t;
  Environment env;
  env.ClearDrives();
  // A relative XDG_DATA_HOME does not count, so C: falls back to HOME's .local/share.
  env.Set("XDG_DATA_HOME", "relative/is/ignored");
  env.Set("HOME", t.path().c_str());
  DriveMap map = DriveMap::FromEnvironment();
  EXPECT_EQ(map.Root('C'), t.path() / ".local" / "share" / "tarnwick");
  EXPECT_TRUE(fs::is_directory(t.path() / ".local" / "share" / "tarnwick"));
}

TEST(DriveMapTest, VariablesMapAndRemapLetters) {
  TempDir t;
  Environment env;
  env.ClearDrives();
  env.Set("HOME", t.path().c_str());
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("TARNWICK_DRIVE_D", (t.path() / "qwk/").c_str());
  env.Set("TARNWICK_DRIVE_C", (t.path() / "elsewhere").c_str());
  // An empty value removes Z:'s default mapping instead of mapping it to an empty path.
  env.Set("TARNWICK_DRIVE_Z", "");
  DriveMap map = DriveMap::FromEnvironment();
  // The trailing slash in the variable does not reach the root.
  EXPECT_EQ(map.Root('d'), t.path() / "qwk");
  EXPECT_EQ(map.Root('C'), t.path() / "elsewhere");
  // Once C: is remapped, the default data directory is never created.
  EXPECT_FALSE(fs::exists(t.path() / ".local"));  // the default C: was not wanted
  EXPECT_FALSE(map.Root('Z'));
}

TEST(DriveMapTest, ToDosTakesTheClosestRoot) {
  TempDir t;
  fs::create_directories(t.path() / "data" / "Sub Dir");
  DriveMap map;
  map.Map('Z', "/");
  map.Map('C', t.path() / "data");
  // The deeper root C: wins over Z:, even though "/" also contains the path.
  EXPECT_EQ(map.ToDos(t.path() / "data" / "Sub Dir"), "C:\\Sub Dir");
  EXPECT_EQ(map.ToDos(t.path() / "data"), "C:\\");
  // A trailing separator still names the root itself.
  EXPECT_EQ(map.ToDos(t.path() / "data" / ""), "C:\\");
  EXPECT_EQ(map.ToDos("/"), "Z:\\");
  // The ".." is resolved before matching, so the path maps as /usr/lib.
  EXPECT_EQ(map.ToDos("/usr/bin/../lib"), "Z:\\usr\\lib");
  // Through a link, the linked directory's drive.
  fs::create_directory_symlink(t.path() / "data", t.path() / "link");
  // The link is followed, so the path maps under C: rather than under whatever contains the link.
  EXPECT_EQ(map.ToDos(t.path() / "link" / "Sub Dir"), "C:\\Sub Dir");
  map.Unmap('Z');
  EXPECT_FALSE(map.ToDos("/usr"));
  // Roots match whole path components, so "database" does not fall under the root "data".
  EXPECT_EQ(map.ToDos(t.path() / "database"), std::nullopt);  // a prefix of the name is not a root
}

}  // namespace
}  // namespace tw
