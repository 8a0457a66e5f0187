#pragma once
// Reading the settings at start-up: defaults, then the settings file; with no
// file, the configuration program is offered the chance to write one.
#include <string_view>

#include "config/settings.h"

namespace tw {

class Console;
class DosFiles;
class CommandScreen;
class WindowManager;

struct SettingsContext {
  Console& con;
  DosFiles& files;
  CommandScreen& screen;
  WindowManager& windows;
};

// True when the configuration program ("makecfg.exe", or "makecfg" on this
// host) is in the current directory.
bool ConfigProgramExists(DosFiles& files);

// Fills settings from the defaults and settingsFile (looked for in the current
// directory).
void ReadSettings(Settings& settings, SettingsContext& ctx, std::string_view settingsFile);

}  // namespace tw
