#include "reader/conference_entries.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "files/dos_error.h"
#include "session/read_marks.h"
#include "text/strings.h"
#include "qwk/index_file.h"
#include "qwk/work_files.h"
#include "ui/memory_report.h"
#include "ui/status_line.h"

namespace tw {

namespace {

// A list file is only made while free memory per message exceeds this.
constexpr std::int64_t kListBytesPerMessage = 80;
// Progress is shown on the terminal every so many messages, so that a huge
// conference is not slowed down by its own progress.
constexpr std::int64_t kPresentStep = 4096;
// The cells a name or a pseudo-conference's label fills when the number and
// the count leave them.
constexpr std::size_t kEntryNameWidth = 13;
constexpr std::size_t kPseudoLabelWidth = 15;

std::string Fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void ShowProgressName(Console& con, std::string_view name) {
  con.PrintAt(Fitted(std::string(name.substr(0, 18)), 19), con.Rows(), 2, kStatusLineAttr);
}

void ShowProgressNumber(Console& con, std::int64_t number) {
  // Blank-filled so that a shorter number leaves nothing of a longer one.
  con.PrintAt(Fitted("(" + std::to_string(number) + ")", 10), con.Rows(), 21, kStatusLineAttr);
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Sorts an index and writes its list file in one pass, as asked, with the
// entry number processed shown on row 25 when showProgress.
void ProcessIndex(PacketContext& ctx, std::string_view indexName, std::string_view messageFileName, bool sort,
                  bool list, bool showProgress = true) {
  if (!sort && !list) return;
  IndexPass pass;
  pass.sort = sort;
  pass.list = list;
  pass.twitList = ctx.twitList;
  if (showProgress) {
    pass.progress = [&ctx](std::int64_t done) {
      ShowProgressNumber(ctx.con, done);
      if (done % kPresentStep == 0) ctx.con.Flush();
    };
  }
  SortAndListIndex(ctx.files, ctx.packet.data.workDirectory, indexName, messageFileName, pass);
}

// Whether the memory left allows a list file for count messages; a figure
// that can not be read does not stop it.
bool ListFileFits(std::int64_t count) {
  if (count <= 0) return true;
  const std::int64_t freeMemory = HostMemoryLeft();
  return freeMemory <= 0 || freeMemory / count > kListBytesPerMessage;
}

// The count as "(N)" after the blanks that fill N to three places; five
// blanks when there is none.
std::string CountField(std::int64_t count) {
  if (count <= 0) return std::string(5, ' ');
  const std::string counted = std::to_string(count);
  return std::string(counted.size() < 3 ? 3 - counted.size() : 0, ' ') + "(" + counted + ")";
}

// head, the name cut to nameWidth, separator and count made into an entry of
// exactly kListEntryWidth cells, a blank after the count when endBlank. The
// head and the count are always whole: the name gives up the cells they need
// beyond their usual share.
std::string JoinEntry(std::string head, std::string_view name, std::size_t nameWidth, std::string_view separator,
                      std::string_view count, bool endBlank, int width) {
  const auto kWidth = static_cast<std::size_t>(std::max(width, kListEntryWidth));
  nameWidth += kWidth - static_cast<std::size_t>(kListEntryWidth);
  const std::size_t fixed = head.size() + separator.size() + count.size() + (endBlank ? 1 : 0);
  const std::size_t room = kWidth > fixed ? kWidth - fixed : 0;
  std::string entry = std::move(head);
  entry += Fitted(std::string(name.substr(0, nameWidth)), std::min(nameWidth, room));
  entry += separator;
  entry += count;
  return Fitted(std::move(entry), kWidth);
}

// The cells a number of more than three digits or a count wider than
// "(NNNN)" takes from an entry's name.
std::size_t EntryExtraCells(int number, std::int64_t count) {
  const std::size_t digits = std::to_string(number).size();
  const std::string field = CountField(count);
  const std::size_t countCells = field.size() + (field.size() <= 5 ? 1 : 0);
  return (digits > 3 ? digits - 3 : 0) + (countCells > 6 ? countCells - 6 : 0);
}

}  // namespace

int ListEntryWidth(int entryCount, std::size_t longestName) {
  // The frame takes the cells left and right of the columns.
  constexpr int kScreenRoom = 76;
  const int columns = std::clamp((entryCount - 1) / kListRowsPerColumn + 1, 1, kListMaxColumns);
  if (columns >= kListMaxColumns || longestName <= kEntryNameWidth) return kListEntryWidth;
  const int needed = kListEntryWidth + static_cast<int>(std::min<std::size_t>(longestName - kEntryNameWidth, 80));
  return std::min(needed, kScreenRoom / columns);
}

std::string PseudoEntryText(std::string_view label, std::int64_t count, int width) {
  // The count is measured with the blank a number prints before it.
  const std::string counted = std::to_string(count);
  const std::string field = std::string(counted.size() < 2 ? 2 - counted.size() : 0, ' ') + "(" + counted + ")";
  // A count of up to two digits leaves the last cell blank.
  return JoinEntry("     ", label, kPseudoLabelWidth, "", field, counted.size() <= 2, width);
}

std::string ConferenceEntryText(int number, std::string_view name, std::int64_t count, int width,
                                std::int64_t unread) {
  const std::string digits = std::to_string(number);
  std::string head = " " + digits;
  head.append(digits.size() < 3 ? 3 - digits.size() : 0, ' ');
  head += ' ';  // the read marker's cell
  // A count of up to three digits (or none) leaves the last cell blank.
  const std::string field = unread >= 0 && unread < count
                                ? "(" + std::to_string(unread) + "/" + std::to_string(count) + ")"
                                : CountField(count);
  return JoinEntry(std::move(head), name, kEntryNameWidth, " ", field, field.size() <= 5, width);
}

std::size_t MarkerIndex(std::string_view entry) {
  std::size_t end = 1;
  while (end < entry.size() && entry[end] >= '0' && entry[end] <= '9') ++end;
  return std::max(kMarkerIndex, end);
}

void SetEntryMarker(std::string& entry, char marker) {
  const std::size_t at = MarkerIndex(entry);
  if (at < entry.size()) entry[at] = marker;
}

char SlotMarker(const ReadFlags& readFlags, int slot) {
  if (slot < 1 || static_cast<std::size_t>(slot) >= readFlags.size()) return ' ';
  const std::string& bits = readFlags[static_cast<std::size_t>(slot)];
  if (TestBit(bits, kAllReadBit)) return kAllReadMarker;
  if (TestBit(bits, kVisitedBit)) return kVisitedMarker;
  return ' ';
}

EntryKind KindOfEntry(const PacketSession& packet, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > packet.list.entries.size()) return EntryKind::kNone;
  if (position > packet.list.pseudoCount) return EntryKind::kConference;
  const int slot = static_cast<std::size_t>(position) <= packet.list.slots.size()
                       ? packet.list.slots[static_cast<std::size_t>(position - 1)]
                       : 0;
  return slot == kRepliesSlot ? EntryKind::kReplies : EntryKind::kPersonal;
}

void BuildConferenceEntries(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  const std::string& work = packet.data.workDirectory;
  const bool firstBuild = packet.list.firstBuild;
  const ConferenceTable& table = packet.data.control.conferenceTable;
  const std::size_t conferenceCount =
      std::min({static_cast<std::size_t>(std::max(packet.data.control.conferenceCount, 0)),
                table.conferenceNumbers.size(), table.conferenceNames.size()});

  packet.list.entries.clear();
  packet.list.slots.clear();
  packet.list.counts.clear();
  auto add = [&packet](std::string entry, int slot, std::int64_t count) {
    if (slot > 0) SetEntryMarker(entry, SlotMarker(packet.read.readFlags, slot));
    packet.list.entries.push_back(std::move(entry));
    packet.list.slots.push_back(slot);
    packet.list.counts.push_back(count);
  };

  const std::filesystem::path replyIndex = WorkFilePath(ctx.files, work, kReplyIndexName);
  if (IsFile(replyIndex)) {
    ShowProgressName(ctx.con, "Replies");
    // Rebuilt every time: replies come and go while the packet is open.
    ProcessIndex(ctx, kReplyIndexName, RepMessageFileName(packet.replies.store), false, true);
    add(PseudoEntryText("Replies", IndexEntryCount(replyIndex)), kRepliesSlot, IndexEntryCount(replyIndex));
  }
  const std::filesystem::path personalIndex = WorkFilePath(ctx.files, work, "personal.ndx");
  if (IsFile(personalIndex)) {
    if (firstBuild) packet.list.pendingPasses["personal.ndx"] = false;
    add(PseudoEntryText("Personal", IndexEntryCount(personalIndex)), kPersonalSlot,
        IndexEntryCount(personalIndex));
  }
  packet.list.pseudoCount = static_cast<int>(packet.list.entries.size());

  // The sort reads every header from messages.dat; a packet without one has
  // nothing to sort by.
  const bool sortBySubject = firstBuild && ctx.settings.SortBySubject() &&
                             IsFile(WorkFilePath(ctx.files, work, "messages.dat"));
  struct Counted {
    int slot = 0;
    std::int64_t count = 0;
  };
  std::vector<Counted> counted(conferenceCount);
  // What the longest entry needs beyond the usual cells: its name, and the
  // cells a wide number or count takes from the name.
  std::size_t longestNeed = 0;
  int nextSlot = kFirstConferenceSlot;
  for (std::size_t i = 0; i < conferenceCount; ++i) {
    const int number = table.conferenceNumbers[i];
    const std::string indexName = IndexFileName(number);
    const std::filesystem::path indexPath = WorkFilePath(ctx.files, work, indexName);
    if (IsFile(indexPath)) {
      counted[i].slot = nextSlot++;
      counted[i].count = IndexEntryCount(indexPath);
      if (firstBuild) {
        packet.list.pendingPasses[indexName] = sortBySubject;
        if (sortBySubject) packet.conference.messagePosition = 1;
      }
    }
    longestNeed = std::max(longestNeed, table.FullName(i).size() + EntryExtraCells(number, counted[i].count));
  }

  // Every conference of the table gets an entry: the width is known now.
  const int width = ListEntryWidth(packet.list.pseudoCount + static_cast<int>(conferenceCount), longestNeed);
  if (width != kListEntryWidth) {
    for (std::size_t p = 0; p < packet.list.entries.size(); ++p) {
      const bool replies = packet.list.slots[p] == kRepliesSlot;
      std::string entry = PseudoEntryText(replies ? "Replies" : "Personal", packet.list.counts[p], width);
      SetEntryMarker(entry, packet.list.entries[p][kMarkerIndex]);
      packet.list.entries[p] = std::move(entry);
    }
  }
  for (std::size_t i = 0; i < conferenceCount; ++i) {
    const std::string name = width == kListEntryWidth ? table.conferenceNames[i] : table.FullName(i);
    add(ConferenceEntryText(table.conferenceNumbers[i], name, counted[i].count, width), counted[i].slot,
        counted[i].count);
  }
  ShowUnreadCounts(ctx);
  packet.list.needsRebuild = false;
  packet.list.firstBuild = false;
}

void ShowUnreadCounts(PacketContext& ctx) {
  PacketSession& packet = ctx.packet;
  const ConferenceTable& table = packet.data.control.conferenceTable;
  for (std::size_t p = static_cast<std::size_t>(packet.list.pseudoCount); p < packet.list.entries.size(); ++p) {
    const std::size_t i = p - static_cast<std::size_t>(packet.list.pseudoCount);
    if (i >= table.conferenceNumbers.size() || i >= table.conferenceNames.size() || p >= packet.list.counts.size() ||
        p >= packet.list.slots.size())
      break;
    const std::int64_t count = packet.list.counts[p];
    const int slot = packet.list.slots[p];
    std::int64_t unread = count;
    if (slot > 0)
      for (std::int64_t k = 1; k <= count; ++k)
        if (IsMessageRead(packet.read, slot, static_cast<int>(k))) --unread;
    std::string& entry = packet.list.entries[p];
    const int width = static_cast<int>(entry.size());
    const std::string name = width == kListEntryWidth ? table.conferenceNames[i] : table.FullName(i);
    std::string text = ConferenceEntryText(table.conferenceNumbers[i], name, count, width, unread);
    SetEntryMarker(text, entry[MarkerIndex(entry)]);
    entry = std::move(text);
  }
}

void RewriteReplyList(PacketContext& ctx) {
  const PacketSession& packet = ctx.packet;
  if (!IsFile(WorkFilePath(ctx.files, packet.data.workDirectory, kReplyIndexName))) return;
  ProcessIndex(ctx, kReplyIndexName, RepMessageFileName(packet.replies.store), false, true, false);
}

void PrepareIndexForReading(PacketContext& ctx, const std::string& indexName) {
  auto pending = ctx.packet.list.pendingPasses.find(indexName);
  if (pending == ctx.packet.list.pendingPasses.end()) return;
  const bool sort = pending->second;
  ctx.packet.list.pendingPasses.erase(pending);
  const std::int64_t count = IndexEntryCount(WorkFilePath(ctx.files, ctx.packet.data.workDirectory, indexName));
  // Only a pass long enough to be seen shows its progress.
  const bool showProgress = count >= kPresentStep;
  if (showProgress) {
    ShowProgressName(ctx.con, indexName == "personal.ndx" ? "Personal" : ctx.packet.conference.name);
    ctx.con.Flush();
  }
  ProcessIndex(ctx, indexName, "messages.dat", sort, ListFileFits(count), showProgress);
}

int NextListPosition(const PacketSession& packet, int from) {
  const int count = static_cast<int>(packet.list.entries.size());
  if (count == 0) return 0;
  const int start = std::clamp(from, 0, count);
  for (int step = 1; step <= count; ++step) {
    const int position = (start + step - 1) % count + 1;
    if (position <= packet.list.pseudoCount) return position;
    if (static_cast<std::size_t>(position) <= packet.list.counts.size() &&
        packet.list.counts[static_cast<std::size_t>(position - 1)] > 0)
      return position;
  }
  return start == 0 ? 1 : start;
}

}  // namespace tw
