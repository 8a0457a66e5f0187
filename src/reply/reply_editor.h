#pragma once
// The user's editor, run on "reply.msg": which program it is, and the
// character set the file is handed over in. The file is kept in code page
// 437 between runs; on a UTF-8 locale the editor sees UTF-8 and what it
// saves comes back as code page 437.
#include <functional>
#include <string>
#include <string_view>

#include "files/dos_files.h"
#include "files/run_command.h"

namespace tw {

// Reads an environment variable; nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The command run for the EDITOR setting. The default "edit" means the
// user's VISUAL, else EDITOR, else a program called "edit" on the PATH, else
// "vi"; any other setting is used as written.
std::string EditorCommand(std::string_view setting, const EnvironmentLookup& lookup);

// Whether the editor gets UTF-8: the locale (LC_ALL, else LC_CTYPE, else
// LANG) names UTF-8, and TARNWICK_EDITOR_CHARSET is not "CP437".
bool EditorUsesUtf8(const EnvironmentLookup& lookup);

// Runs the editor on the work file dosName (a DOS path) and waits for it.
// The file is converted for the editor and back when utf8 is set; when the
// editor leaves no file, nothing is converted. The editor's own exit status
// does not matter; false only when it could not be started.
bool RunEditor(DosFiles& files, CommandScreen& screen, const std::string& command,
               const std::string& dosName, bool utf8);

}  // namespace tw
