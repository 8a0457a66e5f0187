/*
 * Keeps a packet's bookmark in a home-directory side file named by a hash of the packet's key
 * line. PacketKeyOf builds the key from the absolute path, size and modification time.
 * KeepBookmark writes the key line and then the bookmark. KeptBookmark returns the bookmark only
 * when the file's first line matches that key exactly.
 */
#include "app/kept_bookmark.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/file_faults.h"
#include "files/temp_files.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// The first line of a side file: the key it belongs to.
std::string KeyLine(const PacketKey& key) {
  return "TWBMK\t" + key.path + "\t" + std::to_string(key.size) + "\t" + std::to_string(key.time) + "\n";
}

std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

PacketKey PacketKeyOf(const fs::path& packet) {
  PacketKey key;
  std::error_code ec;
  fs::path absolute = fs::absolute(packet, ec);
  // Any failure returns a key whose valid is false, and both KeepBookmark and KeptBookmark then
  // refuse it.
  if (ec) return key;
  key.path = absolute.lexically_normal().string();
  key.size = fs::file_size(packet, ec);
  if (ec) return key;
  fs::file_time_type time = fs::last_write_time(packet, ec);
  if (ec) return key;
  // Any write to the packet changes its time and so its key, so a changed packet finds no kept
  // bookmark.
  key.time = static_cast<std::int64_t>(time.time_since_epoch().count());
  key.valid = true;
  return key;
}

fs::path KeptBookmarkPath(const fs::path& home, const PacketKey& key) {
  char hex[17];
  // Sixteen hex digits plus the terminator fill the 17 bytes.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(KeyLine(key))));
  return home / (".twbmk" + std::string(hex));
}

bool KeepBookmark(const fs::path& home, const PacketKey& key, std::string_view bookmark) {
  if (!key.valid) return false;
  const fs::path temp = home / TempFileName();
  std::error_code ec;
  if (!WriteWholeFile(temp, KeyLine(key) + std::string(bookmark), ec)) {
    FaultableRemove(temp, ec);
    return false;
  }
  // The side file is replaced only after the whole write succeeded, so a failed write leaves an
  // older bookmark intact.
  FaultableRename(temp, KeptBookmarkPath(home, key), ec);
  if (!ec) return true;
  FaultableRemove(temp, ec);
  return false;
}

std::optional<std::string> KeptBookmark(const fs::path& home, const PacketKey& key) {
  if (!key.valid) return std::nullopt;
  std::ifstream in(KeptBookmarkPath(home, key), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string line = KeyLine(key);
  // A file that shares the hash but names another key in its first line is not taken.
  if (text.compare(0, line.size(), line) != 0) return std::nullopt;
  return text.substr(line.size());
}

}  // namespace tw
