/*
 * Turns a parsed packet description into packet files on disk and, optionally, into one ZIP
 * archive. WritePacketFiles streams each message header and its text blocks into the message file.
 * Meanwhile it keeps the per-conference index entries, the personal index and the HEADERS.DAT text
 * in memory, and writes those side files only after the message file has been flushed.
 * ControlFileText supplies control.dat for QWK packets from the message count that loop produced.
 * BuildPacket runs WritePacketFiles in a fresh temporary directory, archives the names it reports,
 * and renames the archive onto the requested path; removal of the temporary directory is attempted
 * on every return.
 */
#include "packet_builder.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "qwk/archive_engine.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "packet_zip.h"

namespace tw::packet {
namespace {

namespace fs = std::filesystem;

// Every line, the last included, gets CR LF, so {"a","b"} gives "a\r\nb\r\n" and an empty list
// gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Any existing file is truncated; a failed open or write leaves the stream failed, so the flushed
// stream converts to false.
bool WriteWhole(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out.flush());
}

// Unset description fields fall back to derived values: no explicit number gives an empty message
// number, and no explicit block count gives the computed count in decimal.
MessageHeader HeaderOf(const MessageSpec& m, std::int64_t blocks) {
  MessageHeader h;
  h.status = m.status;
  h.messageNumber = m.number.value_or("");
  h.date = m.date;
  h.time = m.time;
  h.to = m.to;
  h.from = m.from;
  h.subject = m.subject;
  h.password = m.password;
  h.referenceNumber = m.reference;
  h.blockCount = m.blockCount.value_or(std::to_string(blocks));
  h.activeFlag = m.active;
  // Explicit conference bytes are read first byte low, so bytes 34 12 (hex) give conference
  // 0x1234; otherwise the conference number is truncated to 16 bits.
  h.conferenceNumber = m.conferenceBytes
                           ? static_cast<std::uint16_t>((*m.conferenceBytes)[0] | ((*m.conferenceBytes)[1] << 8))
                           : static_cast<std::uint16_t>(m.conference);
  h.logicalNumber = m.logical;
  h.networkTag = m.network;
  return h;
}

// Appends one record of kIndexEntrySize bytes that points at a message's header block.
void AppendIndexEntry(std::string& index, std::int64_t block, std::uint8_t conferenceByte) {
  std::array<char, kIndexEntrySize> bytes = IndexEntry::ForBlock(block, conferenceByte).Bytes();
  index.append(bytes.data(), bytes.size());
}

// Three-digit names are cut to their last three digits, as boards that knew
// no wider numbers wrote them; four-digit names keep every digit.
std::string IndexName(IndexNaming naming, int conference) {
  // Conference 7 gives 007.ndx with three-digit naming and 0007.ndx with four-digit; conference
  // 1234 gives 234.ndx with three-digit and 123.ndx with first-three.
  const std::size_t width = naming == IndexNaming::kFourDigit ? 4 : 3;
  std::string digits = std::to_string(conference < 0 ? -static_cast<std::int64_t>(conference) : conference);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  if (naming == IndexNaming::kThreeDigit) digits = digits.substr(digits.size() - 3);
  if (naming == IndexNaming::kFirstThree) digits = digits.substr(0, 3);
  return digits + ".ndx";
}

// A message's text blocks: its lines each ended by 0xE3 (the last one perhaps
// not), cut into blocks, the last padded. As the REP writer stores them, a
// text of whole blocks is followed by one block of padding.
std::string TextBlocksOf(const MessageSpec& m, char padding) {
  std::vector<std::string> lines;
  // With qwke set, only To, From and Subject values longer than kNameWidth are repeated as "To:
  // ..." lines ahead of the body, followed by a blank line when any were added.
  if (m.qwke) {
    for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"To: ", &m.to},
                                     {"From: ", &m.from}, {"Subject: ", &m.subject}}) {
      if (value->size() > kNameWidth) lines.push_back(key + *value);
    }
    if (!lines.empty()) lines.emplace_back();
  }
  lines.insert(lines.end(), m.lines.begin(), m.lines.end());
  std::string text = JoinLines(lines);
  // Removing the final byte drops the last line's terminator.
  if (!m.lastLineEnd && !text.empty()) text.pop_back();
  // With block size B, a text of B+1 bytes grows to 2B and an empty text becomes one block of
  // padding.
  text.resize((text.size() / kBlockSize + 1) * kBlockSize, padding);
  return text;
}

BuildResult Failure(std::string error) {
  BuildResult result;
  result.ok = false;
  result.error = std::move(error);
  return result;
}

// The HEADERS.DAT section of a message whose header is at byte offset, or
// nothing when the message asks for none.
std::string HeadersSection(const MessageSpec& m, std::int64_t offset) {
  // An empty return adds nothing to HEADERS.DAT, so only messages with headers set or at least one
  // header field get a section.
  if (!m.headersSection && m.headerFields.empty()) return {};
  char name[24];
  // The section name is the header's byte offset in lowercase hex without leading zeros; an offset
  // of 384 gives [180].
  std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(offset));
  std::string section = name;
  if (m.headersSection) {
    section += "To: " + m.to + "\r\n";
    section += "From: " + m.from + "\r\n";
    section += "Subject: " + m.subject + "\r\n";
  }
  for (const auto& [key, value] : m.headerFields) section += key + ": " + value + "\r\n";
  return section + "\r\n";
}

}  // namespace

std::string ControlFileText(const PacketDescription& d, std::int64_t messageCount) {
  std::vector<Conference> conferences = AllConferences(d);
  // The first ten lines are fixed in position. Line five defaults to serial and BBS id joined by a
  // comma, and a message count of "auto" becomes the number of messages written.
  std::vector<std::string> lines = {
      d.boardName,
      d.city,
      d.phone,
      d.sysop,
      d.controlLine5.value_or(d.serial + "," + d.bbsId),
      d.packetDate,
      d.user,
      d.menu,
      d.controlLine9,
      d.messageCount == "auto" ? std::to_string(messageCount) : d.messageCount,
  };
  // The optional line sits between the message count and the conference count.
  if (d.controlBeforeCount) lines.push_back(*d.controlBeforeCount);
  // The auto conference count is one less than the number of conferences, so a single conference
  // writes 0.
  lines.push_back(d.conferenceCount == "auto" ? std::to_string(static_cast<std::int64_t>(conferences.size()) - 1)
                                              : d.conferenceCount);
  if (d.controlList) {
    // Each conference takes two lines, number then name.
    for (const Conference& c : conferences) {
      lines.push_back(std::to_string(c.number));
      lines.push_back(c.name);
    }
  }
  if (d.controlScreens) {
    lines.push_back(d.welcome);
    lines.push_back(d.news);
    lines.push_back(d.goodbye);
    lines.insert(lines.end(), d.controlExtra.begin(), d.controlExtra.end());
  }
  return Lines(lines);
}

BuildResult WritePacketFiles(const PacketDescription& d, const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Failure("cannot create " + dir.string() + ": " + ec.message());
  BuildResult result;
  const bool rep = d.kind == PacketKind::kRep;
  // The REP message file is named after the BBS id, which the parser refuses when empty or holding
  // a path separator.
  const std::string messageFile = rep ? d.bbsId + ".msg" : "messages.dat";

  std::ofstream out(dir / messageFile, std::ios::binary | std::ios::trunc);
  if (!out) return Failure("cannot create " + messageFile);
  // Block 1: the packet's identification block, or the BBS id of a REP file.
  out << PadField(rep ? d.bbsId : d.idBlock, kBlockSize);
  // Blocks count from 1 and block 1 is already written, so the first header is block 2; index
  // entries record header block numbers.
  std::int64_t nextBlock = 2;
  std::map<int, std::string> indexes;  // conference number -> entries
  std::string personal;
  std::string headers;
  ForEachMessage(d, [&](const MessageSpec& m) {
    // Taken before nextBlock moves, so the offset is that of this message's header.
    headers += HeadersSection(m, (nextBlock - 1) * kBlockSize);
    std::string text = m.hasText ? TextBlocksOf(m, d.padding) : std::string();
    // Header plus text blocks; a message without text has an empty text and counts 1.
    std::int64_t blocks = 1 + static_cast<std::int64_t>(text.size() / kBlockSize);
    // A count that falls short leaves text outside it; one that runs over is
    // matched by padding blocks, so the next header is where the count says.
    const int offset = m.blockCountOffset.value_or(0);
    if (offset > 0) text.append(static_cast<std::size_t>(offset) * kBlockSize, d.padding);
    // The count is clamped to at least 1. With a header and two text blocks, offset +1 writes a
    // count of 4 and appends one padding block; offset -1 writes 2 while three blocks go to disk.
    HeaderBlock header = BuildMessageHeader(HeaderOf(m, std::max<std::int64_t>(1, blocks + offset)));
    out.write(reinterpret_cast<const char*>(header.data()), kBlockSize);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Without the override, the low byte of the conference is used, so conference 300 gives 0x2C.
    const auto conferenceByte = d.indexConferenceByte.value_or(static_cast<std::uint8_t>(m.conference & 0xFF));
    // The map creates a conference's entry string on first use and keeps conferences sorted, which
    // fixes the order the index files are written in.
    AppendIndexEntry(indexes[m.conference], nextBlock, conferenceByte);
    if (*m.personal) AppendIndexEntry(personal, nextBlock, conferenceByte);
    // Advances by the blocks actually written, padding included, not by the header's count, so the
    // next header's position reflects the data.
    nextBlock += 1 + static_cast<std::int64_t>(text.size() / kBlockSize);
    ++result.messageCount;
  });
  if (!out.flush()) return Failure("cannot write " + messageFile);
  out.close();
  result.files.push_back(messageFile);

  std::vector<std::pair<std::string, std::string>> files;
  // Only a QWK packet gets control.dat, index files, DOOR.ID, attached.lst and TOREADER.EXT;
  // HEADERS.DAT and the description's own files go into both kinds.
  if (!rep) {
    files.emplace_back("control.dat", ControlFileText(d, result.messageCount));
    if (d.indexNaming != IndexNaming::kNone) {
      for (const auto& [conference, entries] : indexes) {
        files.emplace_back(IndexName(d.indexNaming, conference), entries);
      }
      if (!personal.empty()) files.emplace_back("personal.ndx", personal);
    }
    if (!d.doorId.empty()) files.emplace_back("DOOR.ID", Lines(d.doorId));
    if (!d.attachedLines.empty()) files.emplace_back("attached.lst", Lines(d.attachedLines));
    if (!d.toReader.empty()) files.emplace_back("TOREADER.EXT", Lines(d.toReader));
  }
  if (!headers.empty()) files.emplace_back("HEADERS.DAT", headers);
  // Description files come last, so one sharing a name with a generated file replaces it on disk.
  for (const PacketFile& f : d.files) files.emplace_back(f.name, f.content);
  for (const auto& [name, content] : files) {
    // The first failed write stops the loop; files written before it stay in dir.
    if (!WriteWhole(dir / name, content)) return Failure("cannot write " + name);
    result.files.push_back(name);
  }
  return result;
}

BuildResult BuildPacket(const PacketDescription& d, const fs::path& archivePath) {
  // A bare file name has an empty parent, so staging happens in the current directory.
  fs::path parent = archivePath.parent_path().empty() ? fs::path(".") : archivePath.parent_path();
  std::string templ = (parent / ".qwkbuild-XXXXXX").string();
  // mkdtemp rewrites the six X's in place, which is why templ's own buffer is passed.
  if (!mkdtemp(templ.data())) return Failure("cannot create a temporary directory in " + parent.string());
  fs::path staging = templ;
  // The deleter removes the staging tree, ignoring errors, whenever the function returns,
  // including after the archive has been renamed out of it.
  auto cleanup = std::unique_ptr<fs::path, void (*)(fs::path*)>(&staging, [](fs::path* p) {
    std::error_code ec;
    fs::remove_all(*p, ec);
  });

  BuildResult result = WritePacketFiles(d, staging);
  if (!result.ok) return result;
  fs::path fresh = staging / "packet.zip";
  ArchiveResult packed;
  if (WantsOwnZip(d)) {
    // WantsOwnZip selects packing with the description's member names, method and date; otherwise
    // the files are added by their staging paths.
    packed = PackMembers(d, fresh, staging, result.files);
  } else {
    std::vector<fs::path> paths;
    for (const std::string& name : result.files) paths.push_back(staging / name);
    // The fastest level: large test packets are made in about a second.
    packed = AddFilesToZip(fresh, paths, 1);
  }
  if (!packed) return Failure(packed.reason);
  std::error_code ec;
  // The archive is built inside staging first, so a failed build leaves any earlier archive at
  // archivePath untouched; the rename then replaces it.
  fs::rename(fresh, archivePath, ec);
  if (ec) return Failure("cannot write " + archivePath.string() + ": " + ec.message());
  return result;
}

}  // namespace tw::packet
