#pragma once
// DOS file names over host names: which host names are valid 8.3 names, the
// VFAT-style short aliases (BASE~N.EXT) of the others, and DOS wildcard
// matching.
//
// A valid 8.3 name, as this program counts it: one to eight characters,
// optionally a dot and one to three more; no other dot, not beginning with a
// dot; every character an ASCII letter (either case: case is kept and needs no
// alias), a digit or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~. Any other host
// name (long, several dots, blanks, + , ; = [ ], non-ASCII bytes, a leading
// dot) is shown under an alias.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

bool IsShortName(std::string_view hostName);

// The names a directory shows for its host names: the name itself when it is a
// valid 8.3 name, else an alias BASE~N.EXT (upper case). The host names must be
// given in sorted order; aliases are numbered in that order and never repeat a
// name of the directory (compared without regard to case), so the same
// directory contents always give the same aliases.
std::vector<std::string> ShortNames(const std::vector<std::string>& sortedHostNames);

bool HasWildcards(std::string_view text);

// Whether a name the user typed names a file directly inside a directory, as
// a host name (any length up to 255 bytes, any case) or a DOS one: not empty,
// not "." or "..", no drive or directory separator ("\", "/", ":"), no
// wildcard, no control character, and no trailing dot or blank (the file
// services drop those, so the name would stand for another file).
bool IsBareFileName(std::string_view name);

// Whether a (valid 8.3) name matches a DOS pattern, as DOS compares them: both
// are spread into 8 + 3 places, "*" fills the rest of its part with "?",
// characters after a "*" or beyond a part's length are ignored, "?" matches any
// character or none, and letters compare without regard to case. So "*.*"
// matches every name, "*" and "*." only names without an extension, and
// "*.Q??" also "ABC.Q".
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace tw
