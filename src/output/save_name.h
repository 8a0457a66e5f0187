#pragma once
// The name Save writes to, from the name the user typed: a DOS name as the
// DOS rule takes it, or a Unix path as a Unix user writes one.
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Characters the Save field takes: a Unix path is often longer than its 24
// columns, and scrolls inside them.
inline constexpr int kSaveNameLength = 255;

// The name to open for a typed name (already trimmed), or nullopt when it is
// refused:
// - a name the DOS rule accepts is taken as typed;
// - any other name without "\" is a Unix path: absolute ("/..." is the host
//   root), relative to the current directory, or "~/..." in home (the HOME
//   variable; refused when it is not an absolute path). It is refused with a
//   control character, a wildcard, an empty, "." or ".." last part, or as
//   "~" alone or "~user" (no other user's home is looked up);
// - a name with "\" that the DOS rule refuses stays refused.
std::optional<std::string> SaveFileName(std::string_view typed, std::optional<std::string_view> home);

}  // namespace tw
