#pragma once
// RunCommand over the program's DOS view of files: the arguments are DOS
// paths, run as their host paths.
#include <string_view>

#include "host/command_screen.h"

namespace tw {

class DosFiles;

CommandResult RunCommand(DosFiles& files, CommandScreen& screen, const CommandLine& line);
// The command-text form for the built-ins and plain commands: "" starts an
// interactive shell ($SHELL, else /bin/sh) with any text echoed since the last
// "cls" printed first; "cls", "type FILE" and "echo TEXT" are done by the
// program itself; anything else is split into words and run.
CommandResult RunCommand(DosFiles& files, CommandScreen& screen, std::string_view text);

}  // namespace tw
