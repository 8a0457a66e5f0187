#pragma once
// The read state of a packet that could not take it: a read-only packet, a
// full or read-only packet directory, an archive the engine can not add to.
// The bookmark is then kept in a hidden side file of the home directory whose
// name is made from the packet's host path, size and modification time, so
// that the next opening of the same, unchanged packet finds it. The side file
// goes once the packet holds the bookmark itself.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// What tells one packet file from another: its host path, size and time.
struct PacketKey {
  std::string path;
  std::uintmax_t size = 0;
  std::int64_t time = 0;  // modification time in the file system's ticks
  bool valid = false;
};

PacketKey PacketKeyOf(const std::filesystem::path& packet);

// The side file for the packet in the home directory: ".twbmk" and 16
// hexadecimal digits of a hash of the key.
std::filesystem::path KeptBookmarkPath(const std::filesystem::path& home, const PacketKey& key);

// Writes the bookmark's bytes into the side file, replacing an older one
// through a temporary file. False when it could not be written.
bool KeepBookmark(const std::filesystem::path& home, const PacketKey& key, std::string_view bookmark);

// The bookmark kept for the packet, or nothing when there is none for this
// key (a side file of another packet that happens to share the hash is not
// taken).
std::optional<std::string> KeptBookmark(const std::filesystem::path& home, const PacketKey& key);

}  // namespace tw
