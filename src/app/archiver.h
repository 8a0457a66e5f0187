#pragma once
// The unarchiver and the archiver: UNARCHIVE unpacks a packet into a
// directory, ARCHIVE adds one file to an archive. The default commands name
// PKUNZIP and PKZIP; when the command's first word is one of those (any case)
// and no such program is on the PATH, the built-in archive engine does the
// job. Any other command runs as an external program with the paths as
// separate arguments, never through a shell.
#include <string>
#include <string_view>

#include "files/dos_files.h"
#include "files/outcome.h"
#include "files/run_command.h"
#include "qwk/archive_engine.h"

namespace tw {

// A failure's reason is for the user; its kind as the built-in engine's
// (ArchiveResult), and kDiskFull also after an external unarchiver.
struct ArchiverResult : Outcome {
  bool builtIn = false;  // the built-in engine did the job
};

// True when command's first word is programName (compared without regard to
// case) and no program of that name can be found on the PATH.
bool UsesBuiltInArchiver(std::string_view command, std::string_view programName);

// Unpacks the archive (a DOS name) into directory (a DOS name ending in "\"),
// replacing files of the same name. An external command runs without the
// terminal (no input, output discarded) while the screen stays shown. The
// built-in engine reports each file it writes to progress, and refuses an
// encrypted archive (kEncrypted).
// An external unarchiver fails only when it can not be started: its exit
// status has no agreed meaning, and a packet it could not unpack shows itself
// by a missing "control.dat". kDiskFull when the built-in engine ran out
// of room, or when the target's file system has no room left after an
// external run.
ArchiverResult Unarchive(DosFiles& files, CommandScreen& screen, std::string_view command,
                         std::string_view archive, std::string_view directory,
                         const UnpackProgress& progress = {});

// Whether the user can not write the file (read-only in the DOS sense); a
// file that does not exist is not. DosError is left as it was.
bool IsReadOnlyFile(DosFiles& files, std::string_view name);

// Adds file (a DOS name) to the archive (a DOS name), creating the archive
// when absent and replacing an entry of the same bare name; an external
// command runs without the terminal, as for Unarchive. The built-in engine
// honours PKZIP's -k: the archive keeps its date. A read-only archive is never
// rewritten, by either. Fails when the archive is read-only or can not be written, the
// external archiver can not be started or ends with a non-zero status, or the
// archive is missing afterwards.
ArchiverResult AddToArchive(DosFiles& files, CommandScreen& screen, std::string_view command,
                            std::string_view archive, std::string_view file);

}  // namespace tw
