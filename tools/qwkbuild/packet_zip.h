#pragma once
// Packs a built packet's files into a ZIP archive the way real boards' archivers
// did: member names in a chosen case, stored or deflated, with a fixed date.
// BuildPacket uses it only when the description asks for one of these; other
// packets go through the archive engine as the program itself packs them.
#include <filesystem>
#include <span>
#include <string>

#include "packet_description.h"
#include "qwk/archive_engine.h"

namespace tw::packet {

// True when the description sets the case, method or date of the members.
bool WantsOwnZip(const PacketDescription& description);

// Writes a fresh archive at archivePath (replacing any file there) holding the
// files of dir named in names, in that order. A name that comes twice (after
// the case change) is stored once, with the later file.
ArchiveResult PackMembers(const PacketDescription& description, const std::filesystem::path& archivePath,
                          const std::filesystem::path& dir, std::span<const std::string> names);

}  // namespace tw::packet
