#pragma once
// Adding files to a ZIP archive.
#include <filesystem>
#include <span>

#include "qwk/archive_result.h"

namespace tw {

// Adds files to the ZIP archive at archivePath, creating it when absent. Each
// file is stored under the upper-case form of its bare name ("tw.bmk" becomes
// "TW.BMK") and replaces every entry of the same bare name compared without
// regard to case; the archive's other entries are kept. libzip writes the new
// archive to a temporary file and renames it over the old one, so a failure
// leaves the archive as it was. compressionLevel is deflate's 1 to 9; the
// default 6 is zlib's own, while higher levels cost many times the time on
// the repetitive text of message files for little gain.
ArchiveResult AddFilesToZip(const std::filesystem::path& archivePath,
                            std::span<const std::filesystem::path> files, int compressionLevel = 6);
ArchiveResult AddFileToZip(const std::filesystem::path& archivePath, const std::filesystem::path& file);

}  // namespace tw
