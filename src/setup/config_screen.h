#pragma once
// The configuration program's one screen: every key of the settings file
// with its value, its default and what it does; Enter changes the
// highlighted one in the way its kind asks for.
#include "terminal/console.h"
#include "files/dos_files.h"
#include "setup/settings_document.h"

namespace tw {

enum class ConfigEnd { Saved, LeftUnsaved };

// Runs the screen on doc until the user saves (F2, or Esc and "Y") or leaves.
ConfigEnd RunConfigScreen(Console& con, DosFiles& files, SettingsDocument& doc);

// Screen rows of the key list.
inline constexpr int kConfigFirstRow = 4;
inline constexpr int kConfigLastRow = 19;

}  // namespace tw
