/*
 * Holds the settings file as its lines and loads, reads, changes and saves them through the
 * settings_file helpers. A file that cannot be opened starts as a comment line plus every key at
 * its default, except QWKDIR and REPLYDIR, which take the new-file directories. Such a file is
 * marked changed, so leaving asks to save it. existed and changed record whether the file is on
 * disk and whether edits have come since the last load or save.
 */
#include "setup/settings_document.h"

#include <fstream>
#include <sstream>

#include "config/settings_file.h"
#include "text/strings.h"

namespace tw {

SettingsDocument LoadSettingsDocument(const std::filesystem::path& path) {
  SettingsDocument doc;
  doc.path = path;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    doc.lines = SettingsFileLines(text.str());
    doc.existed = true;
    return doc;
  }
  doc.lines.push_back("; Tarnwick settings, written by tarnwick-config");
  for (const SettingKey& key : SettingKeys()) {
    std::string value = DefaultValue(key);
    if (key.key == "QWKDIR") value = kNewPacketDirectory;
    if (key.key == "REPLYDIR") value = kNewReplyDirectory;
    SetSettingsFileValue(doc.lines, key, value);
  }
  doc.changed = true;
  return doc;
}

std::string DefaultValue(const SettingKey& key) { return SettingValueText(Settings{}, key); }

std::string DocumentValue(const SettingsDocument& doc, const SettingKey& key) {
  if (auto value = SettingsFileValue(doc.lines, key)) return *value;
  return DefaultValue(key);
}

bool SetDocumentValue(SettingsDocument& doc, const SettingKey& key, const std::string& value,
                      std::string& message) {
  if (auto refused = RefusedSettingValue(key, value)) {
    message = *refused;
    return false;
  }
  // Setting the value the file already holds, after trimming, leaves doc.changed as it was.
  if (SettingsFileValue(doc.lines, key) == TrimText(value)) return true;
  SetSettingsFileValue(doc.lines, key, value);
  doc.changed = true;
  return true;
}

std::optional<std::string> SaveSettingsDocument(SettingsDocument& doc) {
  if (auto failed = WriteSettingsFile(doc.path, SettingsFileText(doc.lines))) return failed;
  doc.existed = true;
  doc.changed = false;
  return std::nullopt;
}

}  // namespace tw
