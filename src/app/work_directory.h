#pragma once
// The work directory that holds the files of the open packet.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.h"
#include "host/background_tasks.h"
#include "qwk/attachment_lists.h"

namespace tw {

// WORKDRIVE + "\tw$$work\".
std::string WorkDirectoryOf(std::string_view workDrive);

// The mark beside a directory (a DOS name ending in "\") that says it holds
// replies which may be in no REP packet: the directory's name + ".rpl".
std::string RepliesMarkOf(std::string_view directory);

// Deletes everything in the directory (a DOS name ending in "\"): its files,
// and whatever an external unarchiver may have made besides them. Links are
// removed, never followed. Raises the error of a deletion that fails. A
// directory with the replies mark beside it is refused (75, nothing deleted):
// its replies must reach a REP packet first.
void EmptyDirectory(DosFiles& files, std::string_view directory);

// True for a file that only the program itself makes in the work directory:
// the REP message file (repMessageName), the reply index, the attachment
// cross-reference, the reply being edited, the list files (but not the
// board's "attached.lst") and the program's scratch files. Compared without
// regard to case, as DOS names are.
bool IsOwnWorkFile(std::string_view name, std::string_view repMessageName);

// Removes such files after a QWK packet was unpacked: only a REP packet may
// bring replies, so a QWK packet that holds them (planted, or by a board's
// mistake) must not have them taken for the user's own. Raises the error of a
// removal that fails.
void RemoveOwnWorkFiles(DosFiles& files, std::string_view workDirectory, std::string_view repMessageName);

// The directory inside the work directory where a waiting REP packet is
// unpacked before its files join the open packet.
inline constexpr std::string_view kRepSideDirectory = "tw$$rep";

// The most of a packet's list file (attached.lst, attxref.dat) the program
// reads: they hold file names, and a few thousand lines are plenty. A list
// that unpacks to hundreds of megabytes must not cost that much memory and
// time.
inline constexpr std::size_t kMaxListLines = 5000;
inline constexpr std::size_t kMaxListBytes = 1 << 20;

// The lines of a list file (CR LF or LF), at most kMaxListLines of them from
// its first kMaxListBytes bytes; cut, when given, tells whether the file held
// more. Raises the error of a read that fails.
std::vector<std::string> LoadLines(DosFiles& files, std::string_view name, bool* cut = nullptr);

// Makes directory (a DOS name ending in "\") an empty directory, whatever
// stood under its name before. Raises the error of a step that fails.
void MakeEmptyDirectory(DosFiles& files, std::string_view directory);

// Moves the files a REP packet holds from sideDirectory, where it was
// unpacked, into the work directory: the REP message file (repMessageName),
// attxref.dat and the attached copies attxref.dat names, in any letter case.
// Nothing else joins the open packet, nor a copy whose name the packet
// already has: a REP packet holding control.dat, messages.dat, an index or
// tw.bmk (planted, or made by another program) can not change the packet
// being read. The side directory is removed. Raises the error of a move or
// removal that fails. Returns the upper-case names of the attached copies it
// moved: only those may go into the next REP packet as attachments.
std::set<std::string> TakeRepFiles(DosFiles& files, std::string_view sideDirectory, std::string_view workDirectory,
                                   std::string_view repMessageName);

// Empties the entries of the reply attachment tables whose stored name is
// not one of the copies the waiting REP packet brought (taken): an
// attxref.dat naming control.dat, messages.dat or tw.bmk must not put the
// packet's own files into the REP packet.
void KeepBroughtAttachments(const std::set<std::string>& taken, ReplyAttachments& attachments);

// Empties the work directory and removes it. A directory that is already
// gone is no error; nor is one that can not be removed once it is empty.
void RemoveWorkDirectory(DosFiles& files, std::string_view workDirectory);

// The directory beside the work directory that work directories are moved
// into to be removed in the background.
inline constexpr std::string_view kAsideDirectory = "tw$$gone";

// Takes the work directory away without making the user wait for the
// removal of its files: it is renamed into kAsideDirectory beside it (one
// rename, on the same file system), and a background thread removes it
// there, and kAsideDirectory once it is empty; first of all it syncs the
// directory that holds the work directory to disk (the replies mark beside
// it may just have been removed). When the rename or the thread can not be
// made, it is removed here as RemoveWorkDirectory does. A directory that is
// already gone is no error; one with the replies mark beside it is refused
// as EmptyDirectory refuses it, and stays.
void ClearAwayWorkDirectory(DosFiles& files, BackgroundTasks& background, std::string_view workDirectory);

// Starts the removal of what is left in kAsideDirectory beside the work
// directory: a run that ended before its background removal was done. Only
// that directory is touched; nothing happens when it is not there.
void SweepAsideDirectories(DosFiles& files, BackgroundTasks& background, std::string_view workDirectory);

}  // namespace tw
