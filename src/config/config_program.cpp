/*
 * Finds the command that runs the configuration program. A makecfg in the current directory wins;
 * otherwise it uses tarnwick-config in the directory of the program's own executable, if that is a
 * regular file the process may execute. That path is returned quoted as a single command word.
 */
#include "config/config_program.h"

#include <system_error>
#include <unistd.h>

#include "config/read_settings.h"
#include "files/dos_files.h"
#include "host/host_process.h"

namespace tw {

std::optional<std::filesystem::path> ConfigProgramBeside(const std::filesystem::path& exe) {
  if (exe.empty()) return std::nullopt;
  std::filesystem::path program = exe.parent_path() / kConfigProgramName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(program, error)) return std::nullopt;
  if (::access(program.c_str(), X_OK) != 0) return std::nullopt;
  return program;
}

std::string QuotedCommandWord(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    // A single quote can't appear inside single quotes, so each one closes the quote, adds an
    // escaped quote and reopens: a'b becomes 'a'\''b'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::optional<std::string> FindConfigProgram(DosFiles& files) {
  if (ConfigProgramExists(files)) return std::string("makecfg.exe");
  auto exe = OwnExecutable();
  if (!exe) return std::nullopt;
  if (auto program = ConfigProgramBeside(*exe)) return QuotedCommandWord(program->string());
  return std::nullopt;
}

}  // namespace tw
