// RunCommand over the program's DOS view of files: DOS path arguments become
// host paths through DosFiles::HostPath. RunCommand reports no status, so the
// DosError that the translation may set is put back as it was.
#include "files/run_command.h"

#include "host/command_runner.h"
#include "files/dos_files.h"

namespace tw {

namespace {

PathTranslator Translator(DosFiles& files) {
  return [&files](std::string_view dosName) {
    int saved = files.DosError();
    auto host = files.HostPath(dosName);
    files.SetDosError(saved);
    return host;
  };
}

}  // namespace

CommandResult RunCommand(DosFiles& files, CommandScreen& screen, const CommandLine& line) {
  return RunCommandLineWith(Translator(files), screen, line);
}

CommandResult RunCommand(DosFiles& files, CommandScreen& screen, std::string_view text) {
  return RunCommandTextWith(Translator(files), screen, text);
}

}  // namespace tw
