#pragma once
// Builds QWK and REP packets from a PacketDescription: control.dat,
// messages.dat, the conference index files, personal.ndx, DOOR.ID,
// attached.lst and the side files for a QWK packet; the board's .msg file
// and any files for a REP packet. Either loose in a directory or packed into
// a ZIP archive: by the built-in archive engine, or with the member names,
// method and date that the description asks for (packet_zip.h).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "packet_description.h"

namespace tw::packet {

struct BuildResult {
  bool ok = true;
  std::string error;
  std::vector<std::string> files;  // names written, in writing order
  std::int64_t messageCount = 0;
  explicit operator bool() const { return ok; }
};

// Writes the packet's files into dir, which is created when missing. Files of
// the same names are replaced; nothing else in dir is touched.
BuildResult WritePacketFiles(const PacketDescription& description, const std::filesystem::path& dir);

// Writes a fresh ZIP archive at archivePath (an existing one is replaced),
// going through a temporary directory beside it.
BuildResult BuildPacket(const PacketDescription& description, const std::filesystem::path& archivePath);

// The text of control.dat, lines ended by CR LF.
std::string ControlFileText(const PacketDescription& description, std::int64_t messageCount);

}  // namespace tw::packet
