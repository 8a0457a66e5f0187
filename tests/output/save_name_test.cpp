// The name Save writes to: DOS names as before, Unix paths as a Unix user
// types them, "~/" in the home directory.
#include "output/save_name.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct SaveNameCase {
  const char* typed;
  const char* home;      // nullptr: HOME is not set
  const char* expected;  // nullptr: refused
};

TEST(SaveFileNameTest, Table) {
  const SaveNameCase cases[] = {
      // DOS names as the DOS rule takes them.
      {"C:\\QWK\\SAVE.TXT", "/home/ann", "C:\\QWK\\SAVE.TXT"},
      {"tarnwick.sav", "/home/ann", "tarnwick.sav"},
      {"~1.TXT", "/home/ann", "~1.TXT"},
      {"Z:\\tmp\\notes\\msg.txt", "/home/ann", "Z:\\tmp\\notes\\msg.txt"},
      // Unix paths: absolute, relative, with more dots, blanks, long.
      {"/tmp/notes/msg.txt", "/home/ann", "/tmp/notes/msg.txt"},
      {"notes/msg.txt", "/home/ann", "notes/msg.txt"},
      {"../saved/from bob.2026.txt", "/home/ann", "../saved/from bob.2026.txt"},
      {"/home/ann/.mail/saved", "/home/ann", "/home/ann/.mail/saved"},
      {"C:/mail.d/a.b.txt", nullptr, "C:/mail.d/a.b.txt"},
      {"/srv/mail/archive/2026/december/from-the-sysop.txt", nullptr,
       "/srv/mail/archive/2026/december/from-the-sysop.txt"},
      // "~/" in the home directory, with or without its closing "/".
      {"~/notes/msg.txt", "/home/ann", "/home/ann/notes/msg.txt"},
      {"~/msg.txt", "/home/ann/", "/home/ann/msg.txt"},
      {"~/msg.txt", "/", "/msg.txt"},
      {"~/msg.txt", nullptr, nullptr},
      {"~/msg.txt", "", nullptr},
      {"~/msg.txt", "relative/home", nullptr},
      {"~", "/home/ann", nullptr},
      {"~/", "/home/ann", nullptr},
      {"~bob/msg.txt", "/home/ann", nullptr},
      // What neither rule takes.
      {"", "/home/ann", nullptr},
      {"/tmp/notes/", "/home/ann", nullptr},
      {"/tmp/..", "/home/ann", nullptr},
      {"notes/.", "/home/ann", nullptr},
      {"/tmp/*.txt", "/home/ann", nullptr},
      {"/tmp/a?.txt", "/home/ann", nullptr},
      {"/tmp/a\tb", "/home/ann", nullptr},
      {"/tmp/a\x1b[2Jb", "/home/ann", nullptr},
      {"|:\\OUT.TXT", "/home/ann", nullptr},
      {"C:\\QWK.DIR\\a/b", "/home/ann", nullptr},
  };
  for (const SaveNameCase& c : cases) {
    const std::optional<std::string_view> home =
        c.home ? std::optional<std::string_view>(c.home) : std::nullopt;
    const std::optional<std::string> name = SaveFileName(c.typed, home);
    if (c.expected == nullptr) {
      EXPECT_FALSE(name) << "'" << c.typed << "' gave '" << name.value_or("") << "'";
    } else {
      EXPECT_EQ(name.value_or("(refused)"), c.expected) << "'" << c.typed << "'";
    }
  }
}

}  // namespace
}  // namespace tw
