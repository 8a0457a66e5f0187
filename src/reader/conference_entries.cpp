#include "reader/conference_entries.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "console/dos_error.h"
#include "console/strings.h"
#include "qwk/index_file.h"
#include "qwk/work_files.h"
#include "ui/memory_report.h"

namespace tw {

namespace {

constexpr int kProgressAttr = 31;
constexpr int kDiskFull = 61;
// A list file is only made while free memory per message exceeds this.
constexpr std::int64_t kListBytesPerMessage = 80;
// Progress is drawn every so many messages and shown every so many more, so
// that a huge conference is not slowed down by its own progress.
constexpr std::int64_t kProgressStep = 64;
constexpr std::int64_t kPresentStep = 4096;

std::string Fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void ShowProgressName(Console& con, std::string_view name) {
  con.PrintAt(Fitted(std::string(name.substr(0, 18)), 19), 25, 2, kProgressAttr);
}

void ShowProgressNumber(Console& con, std::int64_t number) {
  // Blank-filled so that a shorter number leaves nothing of a longer one.
  con.PrintAt(Fitted("(" + std::to_string(number) + ")", 10), 25, 21, kProgressAttr);
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Reads header blocks of a message file through a window of whole blocks, so
// that the mostly ascending blocks of an index cost one read per window
// instead of one per header.
class HeaderReader {
 public:
  explicit HeaderReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    blockTotal_ = error || !in_.is_open() ? 0 : static_cast<std::int64_t>(size / kBlockSize);
  }
  // Block n (from 1); nullptr when it is not a whole block of the file.
  const std::uint8_t* Block(std::int64_t n) {
    if (n < 1 || n > blockTotal_) return nullptr;
    if (n < first_ || n >= first_ + loaded_) {
      const std::int64_t count = std::min(kWindowBlocks, blockTotal_ - n + 1);
      window_.resize(static_cast<std::size_t>(count * kBlockSize));
      in_.clear();
      in_.seekg(static_cast<std::streamoff>((n - 1) * kBlockSize));
      loaded_ = 0;
      if (!in_.read(reinterpret_cast<char*>(window_.data()), static_cast<std::streamsize>(window_.size())))
        return nullptr;
      first_ = n;
      loaded_ = count;
    }
    return window_.data() + (n - first_) * kBlockSize;
  }

 private:
  static constexpr std::int64_t kWindowBlocks = 128;
  std::ifstream in_;
  std::int64_t blockTotal_ = 0;
  std::vector<std::uint8_t> window_;
  std::int64_t first_ = 0;
  std::int64_t loaded_ = 0;
};

// The whole entries of an index file, read in one go.
std::string ReadIndexBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (!in.is_open()) return bytes;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  bytes.resize(bytes.size() - bytes.size() % kIndexEntrySize);
  return bytes;
}

std::int32_t EntryBlock(const std::string& bytes, std::size_t entry) {
  const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + entry * kIndexEntrySize;
  return MbfToBlockNumber(std::span<const std::uint8_t, 4>(at, 4));
}

// One index entry as the sort and the list file need it.
struct EntryRecord {
  std::string subjectKey;
  std::int32_t number = 0;
  std::int32_t block = 0;
  std::string line;
};

// Goes once through an index and its message file: on request sorts the
// index in place by subject key, then message number (a header that can not
// be read sorts with a blank key and number 0), and writes its list file, in
// the index's final order. The entry number processed is shown on row 25.
void ProcessIndex(ReaderContext& ctx, std::string_view indexName, std::string_view messageFileName, bool sort,
                  bool list) {
  if (!sort && !list) return;
  const std::string& work = ctx.packet.workDirectory;
  const std::filesystem::path indexPath = WorkFilePath(ctx.files, work, indexName);
  const std::string bytes = ReadIndexBytes(indexPath);
  const std::size_t count = bytes.size() / kIndexEntrySize;
  HeaderReader messages(WorkFilePath(ctx.files, work, messageFileName));
  HeaderBlock blank;
  blank.fill(' ');
  const MessageHeader blankHeader = ParseMessageHeader(blank);

  std::vector<EntryRecord> records(count);
  for (std::size_t u = 0; u < count; ++u) {
    EntryRecord& record = records[u];
    record.block = EntryBlock(bytes, u);
    const std::uint8_t* block = messages.Block(record.block);
    const MessageHeader header =
        block ? ParseMessageHeader(std::span<const std::uint8_t, kBlockSize>(block, kBlockSize)) : blankHeader;
    if (sort) {
      record.subjectKey = block ? SubjectKey(header.subject) : std::string(12, ' ');
      record.number = block ? ReadNumberField(header.messageNumber) : 0;
    }
    if (list) record.line = MessageListLine(header, TwitMatch(header, ctx.twitList));
    const auto done = static_cast<std::int64_t>(u + 1);
    if (done % kProgressStep == 0 || u + 1 == count) ShowProgressNumber(ctx.con, done);
    if (done % kPresentStep == 0) ctx.con.Flush();
  }

  if (sort && count >= 2) {
    std::stable_sort(records.begin(), records.end(), [](const EntryRecord& a, const EntryRecord& b) {
      if (a.subjectKey != b.subjectKey) return a.subjectKey < b.subjectKey;
      return a.number < b.number;
    });
    // Every entry takes the conference byte of the last one; a partial
    // entry at the end of the file stays as it was.
    const auto conferenceByte = static_cast<std::uint8_t>(bytes[bytes.size() - 1]);
    std::string sorted;
    sorted.reserve(bytes.size());
    for (const EntryRecord& record : records) {
      const auto entry = IndexEntry::ForBlock(record.block, conferenceByte).Bytes();
      sorted.append(entry.begin(), entry.end());
    }
    WriteAt(indexPath, 0, sorted);
  }

  if (list) {
    const std::string listName = ListFileName(indexName);
    std::string text;
    text.reserve(count * (kListLineWidth + 2));
    for (const EntryRecord& record : records) {
      text += record.line;
      text += "\r\n";
    }
    std::ofstream out(WorkFilePath(ctx.files, work, listName), std::ios::binary | std::ios::trunc);
    if (!out.is_open() || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
      RaiseError(kDiskFull, listName);
  }
}

// Whether the memory left allows a list file for count messages; a figure
// that can not be read does not stop it.
bool ListFileFits(std::int64_t count) {
  if (count <= 0) return true;
  const std::int64_t freeMemory = HostMemoryFigures().memoryLeft;
  return freeMemory <= 0 || freeMemory / count > kListBytesPerMessage;
}

std::string CountText(std::int64_t count) { return std::to_string(count); }

}  // namespace

std::string PseudoEntryText(std::string_view label, std::int64_t count) {
  std::string entry = "     " + Fitted(std::string(label), 15);
  const std::string counted = CountText(count);
  // The count is measured with the blank a number prints before it.
  entry.append(static_cast<std::size_t>(std::max<std::int64_t>(0, 3 - (1 + static_cast<std::int64_t>(counted.size())))),
               ' ');
  entry += "(" + counted + ") ";
  return Fitted(std::move(entry), kListEntryWidth);
}

std::string ConferenceEntryText(int number, std::string_view name, std::int64_t count) {
  const std::string digits = std::to_string(number);
  std::string entry = " " + digits;
  entry.append(digits.size() < 3 ? 3 - digits.size() : 0, ' ');
  entry += ' ';
  entry += Fitted(std::string(name.substr(0, 13)), 13);
  entry += ' ';
  if (count > 0) {
    const std::string counted = CountText(count);
    entry.append(counted.size() < 3 ? 3 - counted.size() : 0, ' ');
    entry += "(" + counted + ") ";
  } else {
    entry.append(6, ' ');
  }
  return Fitted(std::move(entry), kListEntryWidth);
}

char SlotMarker(const ReadFlags& readFlags, int slot) {
  if (slot < 1 || static_cast<std::size_t>(slot) >= readFlags.size()) return ' ';
  const std::string& bits = readFlags[static_cast<std::size_t>(slot)];
  if (TestBit(bits, kAllReadBit) != 0) return kAllReadMarker;
  if (TestBit(bits, kVisitedBit) != 0) return kVisitedMarker;
  return ' ';
}

EntryKind KindOfEntry(const PacketSession& packet, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > packet.listEntries.size()) return EntryKind::kNone;
  if (position > packet.pseudoCount) return EntryKind::kConference;
  const int slot = static_cast<std::size_t>(position) <= packet.listSlots.size()
                       ? packet.listSlots[static_cast<std::size_t>(position - 1)]
                       : 0;
  return slot == kRepliesSlot ? EntryKind::kReplies : EntryKind::kPersonal;
}

void BuildConferenceEntries(ReaderContext& ctx) {
  PacketSession& packet = ctx.packet;
  const std::string& work = packet.workDirectory;
  const bool firstBuild = packet.firstBuild;
  const ConferenceTable& table = packet.control.conferenceTable;
  const std::size_t conferenceCount =
      std::min({static_cast<std::size_t>(std::max(packet.control.conferenceCount, 0)),
                table.conferenceNumbers.size(), table.conferenceNames.size()});

  packet.listEntries.clear();
  packet.listSlots.clear();
  packet.listCounts.clear();
  packet.slotConference.assign(kFirstConferenceSlot, 0);
  auto add = [&packet](std::string entry, int slot, std::int64_t count) {
    if (slot > 0) entry[kMarkerIndex] = SlotMarker(packet.readFlags, slot);
    packet.listEntries.push_back(std::move(entry));
    packet.listSlots.push_back(slot);
    packet.listCounts.push_back(count);
  };

  const std::filesystem::path replyIndex = WorkFilePath(ctx.files, work, kReplyIndexName);
  if (IsFile(replyIndex)) {
    ShowProgressName(ctx.con, "Replies");
    // Rebuilt every time: replies come and go while the packet is open.
    ProcessIndex(ctx, kReplyIndexName, RepMessageFileName(packet.replies), false, true);
    add(PseudoEntryText("Replies", IndexEntryCount(replyIndex)), kRepliesSlot, IndexEntryCount(replyIndex));
  }
  const std::filesystem::path personalIndex = WorkFilePath(ctx.files, work, "personal.ndx");
  if (IsFile(personalIndex)) {
    ShowProgressName(ctx.con, "Personal");
    ProcessIndex(ctx, "personal.ndx", "messages.dat", false, firstBuild);
    add(PseudoEntryText("Personal", IndexEntryCount(personalIndex)), kPersonalSlot,
        IndexEntryCount(personalIndex));
  }
  packet.pseudoCount = static_cast<int>(packet.listEntries.size());

  // The sort reads every header from messages.dat; a packet without one has
  // nothing to sort by.
  const bool sortBySubject = firstBuild && ctx.settings.SortBySubject() &&
                             IsFile(WorkFilePath(ctx.files, work, "messages.dat"));
  int nextSlot = kFirstConferenceSlot;
  for (std::size_t i = 0; i < conferenceCount; ++i) {
    const int number = table.conferenceNumbers[i];
    const std::string& name = table.conferenceNames[i];
    const std::string indexName = IndexFileName(number);
    const std::filesystem::path indexPath = WorkFilePath(ctx.files, work, indexName);
    int slot = 0;
    std::int64_t count = 0;
    if (IsFile(indexPath)) {
      slot = nextSlot++;
      packet.slotConference.push_back(number);
      count = IndexEntryCount(indexPath);
      ShowProgressName(ctx.con, name);
      ShowProgressNumber(ctx.con, count);
      ctx.con.Flush();
      if (firstBuild) {
        ProcessIndex(ctx, indexName, "messages.dat", sortBySubject, ListFileFits(count));
        if (sortBySubject) packet.messagePosition = 1;
      }
    }
    add(ConferenceEntryText(number, name, count), slot, count);
  }
  packet.listNeedsRebuild = false;
  packet.firstBuild = false;
  packet.replies.conferenceListStale = false;
}

int NextListPosition(const PacketSession& packet, int from) {
  const int count = static_cast<int>(packet.listEntries.size());
  if (count == 0) return 0;
  const int start = std::clamp(from, 0, count);
  for (int step = 1; step <= count; ++step) {
    const int position = (start + step - 1) % count + 1;
    if (position <= packet.pseudoCount) return position;
    if (static_cast<std::size_t>(position) <= packet.listCounts.size() &&
        packet.listCounts[static_cast<std::size_t>(position - 1)] > 0)
      return position;
  }
  return start == 0 ? 1 : start;
}

}  // namespace tw
