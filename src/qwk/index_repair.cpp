#include "qwk/index_repair.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "files/dos_error.h"
#include "text/strings.h"
#include "qwk/index_file.h"
#include "qwk/message_scan.h"
#include "qwk/work_files.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// Longer digit strings than this can not be a conference number.
constexpr std::size_t kMaxDigits = 9;
// Boards that knew no wider numbers cut index names to three digits, so a
// conference above this may have come under another conference's name.
constexpr int kWidestCutNumber = 999;

// The conference number of an index file name made of digits and ".ndx"
// (any case); nullopt for every other name.
std::optional<int> IndexNumberOf(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > kMaxDigits) return std::nullopt;
  const std::string_view digits = name.substr(0, dot);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  if (!EqualsNoCase(name.substr(dot), ".ndx")) return std::nullopt;
  return std::stoi(std::string(digits));
}

struct IndexOnDisk {
  int conference = 0;
  fs::path path;
  std::int64_t entries = 0;
  bool usable = true;
};

// Twelve bytes a message: what the opening holds per message of a packet of
// millions. Block numbers fit 32 bits (a message file of 2^32 blocks would
// be 512 GB).
struct FoundMessage {
  std::uint32_t block = 0;
  std::uint16_t stored = 0;      // bytes 124-125 as stored
  std::uint16_t conference = 0;  // the conference they stand for
  bool personal = false;
};

// The messages in file order, in chunks: no doubling copy while they are
// gathered, and looked up by block with a binary search instead of a table
// of every block.
using FoundMessages = std::deque<FoundMessage>;

// The position in found of the message whose header is block, if any.
// Index entries mostly follow file order, so the message after the one found
// last is tried before a binary search (a deque's random access is not cheap).
class MessageFinder {
 public:
  explicit MessageFinder(const FoundMessages& found) : found_(found) {}
  std::optional<std::size_t> At(std::int64_t block) {
    if (block <= 0 || block > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
    if (next_ < found_.size() && found_[next_].block == block) return next_++;
    const auto it = std::lower_bound(found_.begin(), found_.end(), static_cast<std::uint32_t>(block),
                                     [](const FoundMessage& m, std::uint32_t b) { return m.block < b; });
    if (it == found_.end() || it->block != block) return std::nullopt;
    const auto at = static_cast<std::size_t>(it - found_.begin());
    next_ = at + 1;
    return at;
  }

 private:
  const FoundMessages& found_;
  std::size_t next_ = 0;
};

void WriteIndex(const fs::path& path, const std::string& entries) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(entries.data(), static_cast<std::streamsize>(entries.size()));
  if (!out.flush()) RaiseError(kDiskFull, path.filename().string());
}

void AppendEntry(std::string& entries, std::int64_t block, int conference) {
  const std::array<char, kIndexEntrySize> bytes =
      IndexEntry::ForBlock(block, static_cast<std::uint8_t>(conference & 0xFF)).Bytes();
  entries.append(bytes.data(), bytes.size());
}

}  // namespace

IndexRepair RepairPacketIndexes(DosFiles& files, std::string_view workDirectory, ControlData& control) {
  IndexRepair repair;
  const std::optional<fs::path> host = files.HostPath(workDirectory);
  files.SetDosError(0);
  if (!host) return repair;

  // 1. The conference index files, under their NNN.ndx names.
  std::vector<std::pair<std::string, int>> indexNames;
  std::error_code ec;
  std::set<std::string> taken;  // every file name, in lower case
  for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    taken.insert(AsciiLowerCopy(name));
    if (const std::optional<int> number = IndexNumberOf(name)) indexNames.emplace_back(name, *number);
  }
  std::sort(indexNames.begin(), indexNames.end());
  const bool personalCame = taken.count("personal.ndx") > 0;
  // Keyed by file name, as the conference list finds them.
  std::map<std::string, IndexOnDisk> indexes;
  for (const auto& [name, number] : indexNames) {
    const std::string wanted = IndexFileName(number);
    std::string onDisk = name;
    if (name.size() != wanted.size()) {
      if (taken.count(wanted) > 0) continue;  // the NNN.ndx of the packet wins
      fs::rename(*host / name, *host / wanted, ec);
      if (ec) continue;
      taken.insert(wanted);
      repair.renamed.emplace_back(name, wanted);
      onDisk = wanted;
    }
    indexes.emplace(wanted, IndexOnDisk{number, *host / onDisk, 0});
  }

  // 2. The messages that no conference index reaches.
  const fs::path messagesPath = WorkFilePath(files, workDirectory, "messages.dat");
  MessageFile messages(messagesPath);
  FoundMessages found;
  // The headers are read against every conference the packet names, as the
  // message display reads them.
  ConferenceTable& table = control.conferenceTable;
  std::vector<int> knownNumbers = table.conferenceNumbers;
  for (const auto& [name, index] : indexes) knownNumbers.push_back(index.conference);
  ConferenceNumbering numbering = ConferenceNumbering::Of(std::move(knownNumbers));
  const std::string user = AsciiUpperCopy(TrimText(control.UserName()));
  if (messages.IsOpen()) {
    ScanMessages(messages, [&](std::int64_t block, std::span<const std::uint8_t, kBlockSize> header) {
      FoundMessage message;
      if (block > static_cast<std::int64_t>(UINT32_MAX)) return;
      message.block = static_cast<std::uint32_t>(block);
      message.stored = static_cast<std::uint16_t>(header[kConferenceAt] | (header[kConferenceAt + 1] << 8));
      numbering.Notice(message.stored);
      const std::string_view to(reinterpret_cast<const char*>(header.data()) + kToAt, kNameWidth);
      message.personal = !personalCame && !user.empty() && AsciiUpperCopy(TrimText(to)) == user;
      found.push_back(message);
    });
  }
  repair.messagesFound = static_cast<std::int64_t>(found.size());
  // An index is usable when every entry leads to a block that looks like a
  // header; the messages of the others are placed by their headers.
  std::vector<bool> reached(found.size(), false);  // by position in found
  BlockCache blocks(messages);
  MessageFinder headerFinder(found);
  auto isHeader = [&](std::int64_t block) {
    if (headerFinder.At(block)) return true;
    const std::uint8_t* bytes = blocks.At(block);
    return bytes != nullptr && LooksLikeHeader(std::span<const std::uint8_t, kBlockSize>(bytes, kBlockSize));
  };
  for (auto& [name, index] : indexes) {
    IndexFile file(index.path);
    index.entries = file.EntryCount();
    std::vector<std::int64_t> entryBlocks;
    for (std::int64_t k = 1; k <= file.EntryCount() && index.usable; ++k) {
      const std::int64_t block = file.BlockNumber(k);
      index.usable = isHeader(block);
      entryBlocks.push_back(block);
    }
    if (!index.usable && !found.empty()) continue;
    MessageFinder reachedFinder(found);
    for (const std::int64_t block : entryBlocks)
      if (const std::optional<std::size_t> at = reachedFinder.At(block)) reached[*at] = true;
  }
  // The index file name of each message's conference, and the conferences
  // whose messages some index misses. A listed conference above 999 without
  // an index of its own counts as missed even when a cut three-digit name
  // reached its messages: they are its, not that number's.
  std::map<int, std::string> nameOf;
  std::set<int> unreached;
  const std::set<int> listed(table.conferenceNumbers.begin(), table.conferenceNumbers.end());
  for (std::size_t i = 0; i < found.size(); ++i) {
    FoundMessage& message = found[i];
    message.conference = static_cast<std::uint16_t>(numbering.Read(message.stored));
    auto [it, added] = nameOf.try_emplace(message.conference);
    if (added) it->second = IndexFileName(message.conference);
    const bool ownIndexMissing = message.conference > kWidestCutNumber && listed.count(message.conference) > 0 &&
                                 indexes.count(it->second) == 0;
    if (!reached[i] || ownIndexMissing) unreached.insert(message.conference);
  }
  // Conferences without a usable index of their own get one, in file order;
  // an unusable index is made again from the headers even when that leaves
  // it empty.
  std::map<std::string, std::pair<int, std::string>> toBuild;  // name -> conference, entries
  for (const int conference : unreached) {
    const std::string& name = nameOf[conference];
    const auto it = indexes.find(name);
    if (it == indexes.end() || it->second.entries == 0) toBuild.try_emplace(name, conference, std::string());
  }
  if (!found.empty()) {
    for (const auto& [name, index] : indexes)
      if (!index.usable) toBuild.try_emplace(name, index.conference, std::string());
  }
  if (!toBuild.empty()) {
    // The index each conference's messages go to, by conference number
    // (they are 16-bit), looked up once per conference.
    std::vector<std::pair<int, std::string>*> buildOf(std::size_t{1} << 16, nullptr);
    for (const auto& [conference, name] : nameOf)
      if (const auto it = toBuild.find(name); it != toBuild.end()) buildOf[static_cast<std::size_t>(conference)] = &it->second;
    for (const FoundMessage& message : found)
      if (std::pair<int, std::string>* build = buildOf[message.conference]) AppendEntry(build->second, message.block, build->first);
  }
  for (const auto& [name, built] : toBuild) {
    const auto& [conference, entries] = built;
    // An empty index of the board's is written over under its own name.
    const auto old = indexes.find(name);
    const fs::path path = old != indexes.end() ? old->second.path : *host / name;
    WriteIndex(path, entries);
    indexes[name] = IndexOnDisk{conference, path, static_cast<std::int64_t>(entries.size() / kIndexEntrySize), true};
    repair.built.push_back(conference);
  }

  // 3. personal.ndx for a packet that came without one.
  if (!personalCame) {
    std::string entries;
    for (const FoundMessage& message : found)
      if (message.personal) AppendEntry(entries, message.block, message.conference);
    if (!entries.empty()) {
      WriteIndex(WorkFilePath(files, workDirectory, "personal.ndx"), entries);
      repair.personalBuilt = true;
    }
  }

  // 4. Conferences that control.dat does not list. An index whose every
  // message belongs to other conferences that have their own index now (a
  // cut name of wider numbers) adds nothing.
  auto onlyOthers = [&](const IndexOnDisk& index) {
    if (found.empty()) return false;
    IndexFile file(index.path);
    MessageFinder finder(found);
    for (std::int64_t k = 1; k <= file.EntryCount(); ++k) {
      const std::optional<std::size_t> at = finder.At(file.BlockNumber(k));
      if (!at) return false;
      const int conference = found[*at].conference;
      if (conference == index.conference || indexes.count(IndexFileName(conference)) == 0) return false;
    }
    return true;
  };
  std::set<std::string> listedNames;
  for (const int number : table.conferenceNumbers) listedNames.insert(IndexFileName(number));
  for (const auto& [name, index] : indexes) {
    if (index.entries <= 0 || listedNames.count(name) > 0 || onlyOthers(index)) continue;
    table.conferenceNumbers.push_back(index.conference);
    table.conferenceNames.push_back(ConferenceName(kAddedConferencePrefix + std::to_string(index.conference)));
    if (table.fullNames.size() + 1 == table.conferenceNames.size())
      table.fullNames.push_back(kAddedConferencePrefix + std::to_string(index.conference));
    repair.added.push_back(index.conference);
  }
  control.conferenceCount = static_cast<int>(table.conferenceNumbers.size());
  return repair;
}

}  // namespace tw
