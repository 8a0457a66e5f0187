#pragma once
// The twit list "tarnwick.twt": people and topics whose messages the user does
// not want to see. The user writes it; the program only reads it, once per
// start. The match rule is TwitMatch (index_file.h).
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.h"

namespace tw {

// Stored for a blank line so that a blank line can never match everything.
inline constexpr std::string_view kTwitPlaceholder = "!#%&(@$^*)";

// The twit names, in the order of the file.
using TwitList = std::vector<std::string>;

// Reads every line of the named file (found through the file
// services, normally the bare name in the current directory), each exactly as
// read; a line of only blanks and NULs becomes kTwitPlaceholder. Empty when
// the file does not exist.
TwitList LoadTwitList(DosFiles& files, std::string_view name = "tarnwick.twt");

}  // namespace tw
