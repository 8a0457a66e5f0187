#pragma once
// The settings file the configuration program edits: its lines as read,
// what changed, and where it is written.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/setting_keys.h"

namespace tw {

struct SettingsDocument {
  std::filesystem::path path;  // host path of the file
  std::vector<std::string> lines;
  bool existed = false;  // the file was there when it was read
  bool changed = false;  // a value was set since it was read or written
};

// Reads the file at path. A file that is not there becomes a document of
// every key with a value that works on this machine from the start: the
// packet and reply directories are folders of drive C: (the data directory),
// everything else the program's default.
SettingsDocument LoadSettingsDocument(const std::filesystem::path& path);

// The value the program will take for key: the file's, else its default.
std::string DocumentValue(const SettingsDocument& doc, const SettingKey& key);
// The program's default of key (what it uses when the file does not set it).
std::string DefaultValue(const SettingKey& key);

// Sets key; false (with message) when the value is refused.
bool SetDocumentValue(SettingsDocument& doc, const SettingKey& key, const std::string& value,
                      std::string& message);

// Writes the document; the message of a failure, or nullopt.
std::optional<std::string> SaveSettingsDocument(SettingsDocument& doc);

// The directories a new settings file sets up.
inline constexpr const char* kNewPacketDirectory = "c:\\qwk\\";
inline constexpr const char* kNewReplyDirectory = "c:\\rep\\";

}  // namespace tw
