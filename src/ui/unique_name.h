#pragma once
// A file name that no file has yet, for temporary copies.
#include <string>
#include <string_view>

#include "host/clock.h"
#include "files/dos_files.h"

namespace tw {

// directory (may be empty) + "\" when needed + a decimal number, such that
// nothing of that name exists. The number starts from the clock's tick count,
// so that names differ from run to run. The file is not created: two calls
// in the same tick give the same name until one of them is used.
std::string UniqueName(DosFiles& files, Clock& clock, std::string_view directory);

}  // namespace tw
