/*
 * Builds the REP packet's HEADERS.DAT. It checks that the work directory holds the packet's
 * HEADERS.DAT and parses it once into the session. It then combines it with the REP message file
 * and messages.dat, and writes the result into its own directory inside the work directory.
 */
#include "app/rep_headers_file.h"

#include <fstream>

#include "app/work_directory.h"
#include "files/dos_error.h"
#include "session/packet_headers.h"
#include "qwk/reply_index.h"
#include "qwk/rep_headers.h"
#include "qwk/work_files.h"

namespace tw {

std::string WriteRepHeadersDat(App& app) {
  PacketSession& packet = *app.packet;
  DosFiles& files = app.files;
  const std::string& work = packet.data.workDirectory;
  // The DOS error left by this check is cleared, since a missing HEADERS.DAT is an expected case.
  const bool came = files.FileExists(work + std::string(kHeadersDatName)) != 0;
  files.SetDosError(0);
  if (!came) return {};
  // Parsed only on the first call; later calls reuse the copy kept in packet.data.
  if (!packet.data.headersDat)
    packet.data.headersDat = ReadHeadersDat(WorkFilePath(files, work, kHeadersDatName));
  const std::string text =
      RepHeadersDatText(WorkFilePath(files, work, RepMessageFileName(packet.replies.store)),
                        WorkFilePath(files, work, "messages.dat"), *packet.data.headersDat);
  if (text.empty()) return {};
  const std::string directory = work + std::string(kRepHeadersDirectory) + "\\";
  // Anything an earlier write left in the directory goes before it is made again.
  MakeEmptyDirectory(files, directory);
  const std::string name = directory + std::string(kHeadersDatName);
  const std::filesystem::path host = WorkFilePath(files, directory, kHeadersDatName);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out.flush()) RaiseError(kDiskFull, host.string());
  return name;
}

}  // namespace tw
