#pragma once
// The Configure command of the packet list and the reader.
#include "config/read_settings.h"
#include "ui/msg_box.h"
#include "ui/popup_colours.h"

namespace tw {

// Runs the configuration program (see FindConfigProgram) on settingsFile, the
// file the program read its settings from, and returns true when it is there
// (the caller then reads the settings again); otherwise says in a box that it
// can not configure, waits for a key and returns false.
bool RunConfigureCommand(SettingsContext& ctx, MsgBoxState& msgBox, const PopupColours& colours,
                         std::string_view settingsFile);

}  // namespace tw
