#pragma once
// The archive libraries (libarchive for reading packets, libzip for adding
// to them) are loaded when first used, not when the program starts: with
// what they pull in (XML, ICU, crypto) they cost every start a few
// milliseconds, and most starts list packets before opening one.
//
// Their functions are defined in this module as forwarders to the loaded
// library, so the code that uses them is written as usual.
#include <string>

namespace tw {

// Loads the library if it is not loaded yet. False, with the reason in
// *why, when it can not be loaded; no function of it may be called then.
bool LoadArchiveLibrary(std::string* why = nullptr);
bool LoadZipLibrary(std::string* why = nullptr);

}  // namespace tw
