#pragma once
// The keys of the settings file: one table that both the reader of the file
// and the configuration program work from.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"

namespace tw {

enum class SettingKind { Text, Directory, Drive, Colour, Number };

struct SettingKey {
  std::string_view key;
  SettingKind kind;
  // Exactly one of these is used, by kind (Number is BGCHAR).
  std::string Settings::*text = nullptr;
  ColourPair Settings::*pair = nullptr;
  bool foreground = true;
  // Commands, file names and paths keep the case the user wrote: Unix
  // program names, options, file and directory names are case-sensitive
  // (look-up still finds a path written in another case).
  bool keepCase = false;
  // The values a key with fixed values takes, "|"-separated; empty for free text.
  std::string_view choices = {};
  // What the key does, in one line.
  std::string_view help = {};
};

// Every key, in the order in which a line's key is compared (and the
// configuration program lists them).
std::span<const SettingKey> SettingKeys();
// The entry of a key (any case, blanks around it ignored); nullptr when unknown.
const SettingKey* FindSettingKey(std::string_view key);

// The fixed values of a key with choices.
std::vector<std::string> SettingChoices(const SettingKey& key);

// The value of a key in settings, as a settings line writes it.
std::string SettingValueText(const Settings& settings, const SettingKey& key);

// Colour numbers a colour key accepts: foregrounds 0-15, backgrounds 0-7.
inline constexpr int kMaxForeground = 15;
inline constexpr int kMaxBackground = 7;

}  // namespace tw
