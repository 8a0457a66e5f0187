/*
 * Loads the twit list line by line and stores kTwitPlaceholder for each line that trims to
 * nothing.
 */
#include "qwk/twit_list.h"

#include <optional>

#include "text/strings.h"
#include "qwk/text_lines.h"

namespace tw {

TwitList LoadTwitList(DosFiles& files, std::string_view name) {
  TwitList list;
  const std::optional<std::filesystem::path> path = files.HostPath(name);
  // A name the file services can not resolve, or one that names a directory, also gives an empty
  // list.
  if (!path || !std::filesystem::is_regular_file(*path)) return list;
  LineReader reader(*path);
  std::string line;
  while (reader.Next(line))
    list.push_back(TrimText(line).empty() ? std::string(kTwitPlaceholder) : line);
  return list;
}

}  // namespace tw
