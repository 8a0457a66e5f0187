#pragma once
// Temporary files that the program places beside the user's own files (a
// packet being rewritten, a REP packet being built, a list file being saved).
// They follow one naming rule: "." + "tw" + the process id + "_" + a few
// random letters. The leading dot keeps them out of every file search, so a
// run cut short (kill -9, a power cut) can not leave something that the packet
// list shows and offers to open; the process id lets a later run tell its own
// leftovers from the files of a copy of the program that is still running.
#include <filesystem>
#include <string>
#include <string_view>

namespace tw {

// A fresh temporary name of this process (a bare name, no directory).
std::string TempFileName();

// The process id in a name made by TempFileName, also with anything a library
// appended to it (libzip adds ".XXXXXX"); 0 when the name is not one of ours.
long TempFileOwner(std::string_view name);

// Removes the temporary files in the host directory whose process has ended.
// Those of running processes stay. Returns how many were removed; a directory
// that can not be read removes nothing.
int RemoveStaleTempFiles(const std::filesystem::path& directory);

}  // namespace tw
