/*
 * Chooses the editor command, and whether the editor gets UTF-8, from an injected environment
 * lookup, then runs the editor on a work file. RunEditor converts the file to UTF-8 before the run
 * and back to code page 437 after it. Each conversion reads the host file, converts it and
 * rewrites it through a temporary file, and only when the bytes changed.
 */
#include "reply/reply_editor.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "text/cp437.h"
#include "host/host_process.h"
#include "text/strings.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// Unset and empty variables both come back as an empty view.
std::string_view Value(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value ? std::string_view(value) : std::string_view();
}

std::optional<std::string> ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rewrites the file through a file beside it and one rename, so that a
// failed conversion never leaves half a reply behind.
void Rewrite(const fs::path& path, const std::string& bytes) {
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // On any write failure the temporary file is removed and the original is left untouched.
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return;
    }
  }
  std::error_code error;
  fs::rename(temp, path, error);
  if (error) fs::remove(temp, error);
}

void Convert(DosFiles& files, const std::string& dosName, std::string (*convert)(std::string_view)) {
  const std::optional<fs::path> host = files.HostPath(dosName);
  if (!host) return;
  const std::optional<std::string> text = ReadHostFile(*host);
  if (!text) return;
  const std::string converted = convert(*text);
  // Text the conversion leaves unchanged is not rewritten at all.
  if (converted != *text) Rewrite(*host, converted);
}

}  // namespace

std::string EditorCommand(std::string_view setting, const EnvironmentLookup& lookup) {
  // Only the default is compared trimmed and without case, so " EDIT " counts as the default; any
  // other setting is returned as written.
  if (!EqualsNoCase(TrimText(setting), "edit")) return std::string(setting);
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const std::string_view value = Value(lookup, name);
    if (!TrimText(value).empty()) return std::string(value);
  }
  if (FindOnPath("edit")) return "edit";
  return "vi";
}

bool EditorUsesUtf8(const EnvironmentLookup& lookup) {
  if (EqualsNoCase(TrimText(Value(lookup, "TARNWICK_EDITOR_CHARSET")), "CP437")) return false;
  std::string_view locale;
  // The first variable that is set wins, even when it does not name UTF-8: LC_ALL=C with
  // LANG=en_US.UTF-8 gives false.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = Value(lookup, name);
    if (!locale.empty()) break;
  }
  const std::string lower = AsciiLowerCopy(locale);
  // Lower-cased first, so the spellings "UTF-8" and "utf8" both match.
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

bool RunEditor(DosFiles& files, CommandScreen& screen, const std::string& command,
               const std::string& dosName, bool utf8) {
  if (utf8) Convert(files, dosName, &Cp437ToUtf8);
  const CommandResult result = RunCommand(files, screen, CommandLine{command, {dosName}, false});
  // The file is converted back whether or not the editor started.
  if (utf8) Convert(files, dosName, &Utf8ToCp437);
  return result.started;
}

}  // namespace tw
