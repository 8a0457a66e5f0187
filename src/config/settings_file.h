#pragma once
// Editing a settings file in place: the lines the user wrote (comments,
// unknown keys, their order) stay; only the lines of changed keys are
// rewritten, and a key the file did not have is added at its end.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/setting_keys.h"

namespace tw {

// The lines of a settings file's text, without their ends (CR, LF or CR LF).
std::vector<std::string> SettingsFileLines(std::string_view text);
// The text of the lines, each ended by CR LF, as the program writes the file.
std::string SettingsFileText(const std::vector<std::string>& lines);

// The value that the settings reader takes for key from lines (the last line
// that sets it wins), trimmed and in the case written; nullopt when no line does.
std::optional<std::string> SettingsFileValue(const std::vector<std::string>& lines,
                                             const SettingKey& key);

// Makes lines set key to value: the line the reader takes it from becomes
// "KEY=VALUE"; with no such line, one is added at the end.
void SetSettingsFileValue(std::vector<std::string>& lines, const SettingKey& key,
                          std::string_view value);

// Why value can not be written for key, as a message for the user; nullopt
// when the settings reader would read it back as meant.
std::optional<std::string> RefusedSettingValue(const SettingKey& key, std::string_view value);

// Writes text to path through a temporary file beside it and a rename, so
// that the old file stays whole until the new one is. The message of the
// failure, or nullopt.
std::optional<std::string> WriteSettingsFile(const std::filesystem::path& path,
                                             std::string_view text);

}  // namespace tw
