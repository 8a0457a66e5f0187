#pragma once
// The program's name and version, shown on status lines and in taglines.
#include <string>
#include <string_view>

namespace tw {

inline constexpr std::string_view kProgramName = "Tarnwick";
inline constexpr std::string_view kProgramVersion = "1.0";

// "Tarnwick v1.0", as the status lines show it.
inline std::string ProgramTitle() { return std::string(kProgramName) + " v" + std::string(kProgramVersion); }

}  // namespace tw
