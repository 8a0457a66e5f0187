#pragma once
// The program's name and version, shown on status lines and in taglines.
#include <string_view>

namespace tw {

inline constexpr std::string_view kProgramName = "Tarnwick";
inline constexpr std::string_view kProgramVersion = "1.0";

}  // namespace tw
