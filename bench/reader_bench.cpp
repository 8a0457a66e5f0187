// The reader's commands on a large packet, what each key press costs:
// - the next and the previous message: the key read, the message loaded
//   (index entry, header) and drawn (frame, status line, header, text read
//   and split, first page), as the reader's loop does it; also the load and
//   draw step alone, for a short and for a 1,000-line message;
// - paging down through a 1,000-line message;
// - Locate through a whole conference of 20,000 messages for a text that is
//   in none of them, so every header and every text is read;
// - for scale, in the same run: one read(2) of messages.dat into a buffer and
//   `cat messages.dat > /dev/null`, for both packets.
//
// The packets are TW_BENCH_PACKET (100,000 messages in 20 conferences and a
// conference 21 of two 1,000-line messages) and TW_BENCH_SEARCH_PACKET
// (20,000 messages in one conference); scripts/bench_reader.sh makes them
// with qwkbuild. When unset the same packets are built here.
//
// The console is the memory terminal on a virtual clock: keys come from a
// script, tones and delays take no real time, and drawing ends in the
// terminal's copy of the screen, so the figures are the program's own work.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "bench_support.h"
#include "terminal/console.h"
#include "terminal/console_command_screen.h"
#include "files/dos_files.h"
#include "files/drive_map.h"
#include "text/strings.h"
#include "terminal/terminal_memory.h"
#include "packet_builder.h"
#include "qwk/archive_engine.h"
#include "qwk/control_file.h"
#include "qwk/index_file.h"
#include "qwk/message_scan.h"
#include "qwk/reply_index.h"
#include "reader/conference_entries.h"
#include "reader/message_display.h"
#include "reader/attached_file.h"
#include "reader/goto_search.h"
#include "reader/packet_search.h"
#include "session/packet_context.h"
#include "reader/reader_keys.h"
#include "reader/screen_lines.h"
#include "session/reader_state.h"
#include "ui/memory_report.h"
#include "ui/msg_box.h"
#include "ui/popup_colours.h"
#include "ui/window_manager.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWork = "C:\\TW$$WORK\\";
constexpr int kReadConference = 1;   // 5,000 short messages
constexpr int kLongConference = 21;  // two long messages
constexpr int kLongLines = 1000;
constexpr int kSearchConference = 1;
// Letters the generated names, subjects and words never put together.
constexpr const char* kAbsentText = "qzxv jkwq";

// The same descriptions scripts/bench_reader.sh gives qwkbuild.
std::string ReaderDescription() {
  std::string text = "generate 100000 messages in 20 conferences seed 7\nconference 21 Long messages\n";
  for (int m = 1; m <= 2; ++m) {
    text += "message\n  conference 21\n  subject Long message " + std::to_string(m) + "\n  text\n";
    for (int k = 1; k <= kLongLines; ++k)
      text += "Line " + std::to_string(k) + " of a long message about modems, packets, doors and the night.\n";
    text += ".\nend\n";
  }
  return text;
}
const char* const kSearchDescription = "generate 20000 messages in 1 conferences seed 3\n";

fs::path MakeTempRoot() {
  std::string templ = (fs::temp_directory_path() / "tw-reader-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  return templ;
}

DriveMap DriveOn(const fs::path& root) {
  DriveMap map;
  map.Map('C', root);
  return map;
}

using tw::bench::FindAnyCase;

// A packet unpacked into C:\TW$$WORK\ and set up as the opening leaves it,
// its conference list built once (which sorts every index by subject, the
// default order, so reading jumps about in messages.dat as it does for a
// user), with the console and everything else the reader works with.
struct BenchPacket {
  fs::path root = MakeTempRoot();
  VirtualClock clock;
  MemoryTerminal term{clock};
  Console con{term, clock};
  DosFiles files{DriveOn(root), clock};
  ConsoleCommandScreen commandScreen{con};
  WindowManager windows;
  MsgBoxState msgBox;
  Settings settings;
  PopupColours popupColours;
  TwitList twitList;
  PacketSession session;
  RunMemory memory;
  PacketContext ctx{con, files, commandScreen, windows, msgBox, settings, popupColours, twitList, session, memory};
  fs::path messagesDat;

  BenchPacket(const char* variable, const std::string& description) {
    // Tones and delays wait on the virtual clock with no key due; they must
    // not count as a script that ran out.
    term.SetIdleLimit(std::numeric_limits<double>::max());
    con.MouseReset();
    MakeSettingAttributes(settings);

    fs::path packet;
    if (const char* given = std::getenv(variable)) {
      packet = given;
    } else {
      const tw::packet::ParseResult parsed = tw::packet::ParsePacketDescription(description, ".");
      packet = root / "BENCH.QWK";
      if (!parsed.ok || !tw::packet::BuildPacket(parsed.description, packet).ok) std::abort();
    }
    const fs::path work = root / "TW$$WORK";
    fs::create_directory(work);
    if (!UnpackArchive(packet, work)) std::abort();
    messagesDat = FindAnyCase(work, "MESSAGES.DAT");

    session.data.workDirectory = kWork;
    session.data.packetFileName = packet.filename().string();
    session.data.control = ReadControlFile(files, kWork);
    session.data.controlName = ReadDoorId(files, kWork);
    session.replies.store.workDirectory = kWork;
    session.replies.store.bbsId = session.data.control.bbsId;
    session.replies.store.userName = session.data.control.UserName();
    RebuildReplyIndex(files, session.replies.store);
    std::size_t indexFiles = 0;
    for (const auto& item : fs::directory_iterator(work)) {
      if (EqualsNoCase(item.path().extension().string(), ".ndx")) ++indexFiles;
    }
    session.read.readFlags.assign(indexFiles + 3, std::string(125, '\0'));
    session.read.readFlags[0].clear();
    BuildConferenceEntries(ctx);
  }
  ~BenchPacket() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The conference list's hand-over for a conference, then the conference's
  // files opened and its first message shown, as the reader starts.
  bool OpenConference(int number, ReaderState& reader) {
    const ConferenceTable& table = session.data.control.conferenceTable;
    bool found = false;
    for (int p = 1; p <= static_cast<int>(session.list.entries.size()) && !found; ++p) {
      if (KindOfEntry(session, p) != EntryKind::kConference) continue;
      const auto i = static_cast<std::size_t>(p - session.list.pseudoCount - 1);
      if (table.conferenceNumbers[i] != number) continue;
      session.list.position = p;
      session.conference.indexName = IndexFileName(number);
      session.conference.messageFileName = "messages.dat";
      session.conference.name = table.conferenceNames[i];
      session.conference.slot = session.list.slots[static_cast<std::size_t>(p - 1)];
      found = true;
    }
    session.conference.skipReadOnEntry = true;
    reader = ReaderState{};
    reader.messagePosition = 1;
    return found && OpenConferenceFiles(ctx, reader) && reader.conferenceIndex->EntryCount() > 0;
  }
};

BenchPacket& ReaderPacket() {
  static BenchPacket packet("TW_BENCH_PACKET", ReaderDescription());
  return packet;
}
BenchPacket& SearchPacket() {
  static BenchPacket packet("TW_BENCH_SEARCH_PACKET", kSearchDescription);
  return packet;
}

// What the reader does once a command asked for the message at
// messagePosition: load it, draw header and status line, read and split its
// text, draw the first page and look for an attached file.
bool ShowMessage(PacketContext& ctx, ReaderState& reader) {
  if (!LoadMessage(ctx, reader)) return false;
  ShowLoadedMessage(ctx, reader, true);
  reader.topLine = 1;
  reader.atEnd = false;
  DrawPage(ctx, reader);
  OfferAttachedFile(ctx, reader);
  return true;
}

// The header's "N of M" for the message the reader holds.
std::string PositionText(const ReaderState& reader) {
  std::string text(1, ' ');
  text += std::to_string(reader.messagePosition);
  text += " of ";
  text += std::to_string(reader.messageCount);
  text += ' ';
  return text;
}

// A number and what it counts, for a benchmark's label.
std::string Counted(std::int64_t number, const char* what) {
  std::string text = std::to_string(number);
  text += what;
  return text;
}

// Checks, outside the timing, that the screen last presented to the terminal
// shows the message the reader holds and that every iteration moved to
// another message.
void CheckShown(benchmark::State& state, BenchPacket& p, const ReaderState& reader, std::int64_t moves) {
  const std::string expected = PositionText(reader);
  // "N of M" keeps to the header's right end on a wider screen.
  const int column = 61 + p.con.Cols() - kScreenCols;
  if (p.term.lastScreen.Text(1, column, static_cast<int>(expected.size())) != expected)
    state.SkipWithError("the screen does not show the message loaded last");
  else if (moves != state.iterations())
    state.SkipWithError("an iteration did not change the message");
}

// Opens the conference and shows its first message; the benchmark is
// skipped when that fails.
bool StartReading(benchmark::State& state, BenchPacket& p, int conference, ReaderState& reader) {
  if (p.OpenConference(conference, reader) && ShowMessage(p.ctx, reader)) return true;
  state.SkipWithError("conference not opened");
  return false;
}

// One key through the reader's command wait, then the step it asks for.
enum class Move { kNext, kPrevious };

void KeyMove(benchmark::State& state, BenchPacket& p, int conference, Move move) {
  ReaderState reader;
  if (!StartReading(state, p, conference, reader)) return;
  const std::int64_t count = reader.messageCount;
  std::int64_t moves = 0;
  std::int64_t lastBlock = reader.readerCurrentBlock;
  for (auto _ : state) {
    // Wrap at either end of the conference so the key always moves.
    if (move == Move::kNext && reader.messagePosition >= count) reader.messagePosition = 0;
    if (move == Move::kPrevious && reader.messagePosition <= 1) reader.messagePosition = static_cast<int>(count) + 1;
    p.term.Key(move == Move::kNext ? "+" : "-");
    if (WaitForCommand(p.ctx, reader) != CommandOutcome::kShow || !ShowMessage(p.ctx, reader)) {
      state.SkipWithError("the key did not show a message");
      return;
    }
    moves += reader.readerCurrentBlock != lastBlock;
    lastBlock = reader.readerCurrentBlock;
  }
  p.con.Flush();
  CheckShown(state, p, reader, moves);
  state.SetLabel(Counted(count, " messages"));
}

void BM_NextMessageKey(benchmark::State& state) { KeyMove(state, ReaderPacket(), kReadConference, Move::kNext); }
void BM_PreviousMessageKey(benchmark::State& state) {
  KeyMove(state, ReaderPacket(), kReadConference, Move::kPrevious);
}

// The load and draw step alone, the screen presented after each: the next
// message of a conference of short messages, or the other of the two
// 1,000-line messages.
void LoadAndDraw(benchmark::State& state, int conference) {
  BenchPacket& p = ReaderPacket();
  ReaderState reader;
  if (!StartReading(state, p, conference, reader)) return;
  const std::int64_t count = reader.messageCount;
  std::int64_t moves = 0;
  std::int64_t lastBlock = reader.readerCurrentBlock;
  std::int64_t lines = 0;
  for (auto _ : state) {
    reader.messagePosition = reader.messagePosition >= count ? 1 : reader.messagePosition + 1;
    if (!ShowMessage(p.ctx, reader)) {
      state.SkipWithError("no message at the position");
      return;
    }
    p.con.Flush();
    moves += reader.readerCurrentBlock != lastBlock;
    lastBlock = reader.readerCurrentBlock;
    lines += reader.MessageLineCount();
  }
  CheckShown(state, p, reader, moves);
  const std::int64_t iterations = std::max<std::int64_t>(1, state.iterations());
  state.SetLabel(Counted(lines / iterations, " lines a message"));
}

void BM_LoadAndDraw(benchmark::State& state) { LoadAndDraw(state, kReadConference); }
void BM_LoadAndDrawLongMessage(benchmark::State& state) { LoadAndDraw(state, kLongConference); }

// The same step without the status line and the header rows: the frame and
// the header read (LoadMessage), the text read and split, the first page
// drawn and presented. Beside BM_LoadAndDraw it shows what the status line
// and the header cost.
void BM_LoadAndDrawWithoutStatusLine(benchmark::State& state) {
  BenchPacket& p = ReaderPacket();
  ReaderState reader;
  if (!StartReading(state, p, kReadConference, reader)) return;
  const std::int64_t count = reader.messageCount;
  std::int64_t moves = 0;
  std::int64_t lastBlock = reader.readerCurrentBlock;
  for (auto _ : state) {
    reader.messagePosition = reader.messagePosition >= count ? 1 : reader.messagePosition + 1;
    if (!LoadMessage(p.ctx, reader)) {
      state.SkipWithError("no message at the position");
      return;
    }
    reader.readerCurrentBlockCount =
        MessageBlockCount(*reader.messageFile, reader.readerCurrentBlock, BlockCountOf(reader.header));
    reader.messageLines =
        MessageText::FromText(reader.messageFile->ReadText(reader.readerCurrentBlock, reader.readerCurrentBlockCount));
    reader.screenRows = IndexScreenRows(reader.messageLines);
    reader.routeLine = RouteLineOf(reader.messageLines);
    reader.topLine = 1;
    DrawPage(p.ctx, reader);
    p.con.Flush();
    moves += reader.readerCurrentBlock != lastBlock;
    lastBlock = reader.readerCurrentBlock;
  }
  if (moves != state.iterations()) state.SkipWithError("an iteration did not change the message");
}

// PgDn through the 1,000-line message, back to its first line after the
// last page (as Home/Ctrl-Home would), each page drawn, and presented too
// when presentEach. Checks that every key moved the page and that the screen
// shows the page drawn last; false after an error.
bool PageDownThroughLongMessage(benchmark::State& state, BenchPacket& p, ReaderState& reader, bool presentEach) {
  if (!StartReading(state, p, kLongConference, reader)) return false;
  std::int64_t moves = 0;
  for (auto _ : state) {
    if (reader.topLine > reader.lastTopLine) {
      reader.topLine = 1;
      reader.atEnd = false;
    }
    const int before = reader.topLine;
    p.term.Scan(scan::kPgDn);
    if (WaitForCommand(p.ctx, reader) != CommandOutcome::kRedraw) {
      state.SkipWithError("PgDn did not redraw the page");
      return false;
    }
    DrawPage(p.ctx, reader);
    if (presentEach) p.con.Flush();
    moves += reader.topLine != before;
  }
  p.con.Flush();
  const std::string label = "[Line " + std::to_string(reader.topLine) + "/";
  if (p.term.lastScreen.RowText(5).find(label) == std::string::npos) {
    state.SkipWithError("the screen does not show the page drawn last");
    return false;
  }
  if (moves != state.iterations()) {
    state.SkipWithError("an iteration did not move the page");
    return false;
  }
  return true;
}

void BM_PageDownKey(benchmark::State& state) {
  BenchPacket& p = ReaderPacket();
  ReaderState reader;
  if (PageDownThroughLongMessage(state, p, reader, false))
    state.SetLabel(Counted(reader.MessageLineCount(), " lines"));
}

// Paging and a burst of next-message keys on the screen of a terminal of
// rows x cols: the larger screen draws more cells a page, and the cost of a
// page or a key must stay near what it is at 80 x 25.
void AtScreenSize(BenchPacket& p, int rows, int cols) {
  p.term.SetSize(rows, cols);
  p.con.FollowTerminalSize();
}

void BM_PageDownAtSize(benchmark::State& state, int rows, int cols) {
  BenchPacket& p = ReaderPacket();
  AtScreenSize(p, rows, cols);
  ReaderState reader;
  if (PageDownThroughLongMessage(state, p, reader, true)) state.SetLabel(Counted(reader.textRows, " text rows"));
  AtScreenSize(p, kScreenRows, kScreenCols);
}

void BM_NextMessageKeyAtSize(benchmark::State& state, int rows, int cols) {
  BenchPacket& p = ReaderPacket();
  AtScreenSize(p, rows, cols);
  KeyMove(state, p, kReadConference, Move::kNext);
  AtScreenSize(p, kScreenRows, kScreenCols);
}

// One message of 450,000 blocks of line ends (57.6 million empty lines, the
// text of a 57 KB packet): its lines and row index made and its last page
// found, as showing it and Ctrl-End do.
void BM_EmptyLinesMessage(benchmark::State& state) {
  constexpr std::size_t kBytes = std::size_t{450000} * 128;
  std::size_t rows = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const MessageText text = MessageText::FromText(std::string(kBytes, kLineEnd));
    const ScreenRowIndex index = IndexScreenRows(text);
    benchmark::DoNotOptimize(ScreenRowsAt(text, index, index.rowCount - kTextRows, kTextRows));
    rows = index.rowCount;
    bytes = text.MemoryBytes() + index.MemoryBytes();
  }
  state.SetLabel(Counted(static_cast<std::int64_t>(rows), " rows in ") +
                 Counted(static_cast<std::int64_t>(bytes >> 20), " MB"));
}

// What drawing the status line asks of the host on every message shown (its
// "(NNNk)" free memory figure).
void BM_HostMemoryLeft(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(HostMemoryLeft());
}

// Locate from the first message of a 20,000-message conference for a text
// that no message holds: every later header and text is read and searched,
// the no-match tune plays and the position stays.
void BM_LocateNotFound(benchmark::State& state) {
  BenchPacket& p = SearchPacket();
  ReaderState reader;
  if (!StartReading(state, p, kSearchConference, reader)) return;
  p.ctx.memory.searchText = kAbsentText;
  const int bellsBefore = p.term.bells;
  const double virtualBefore = p.clock.Now();
  for (auto _ : state) {
    reader.messagePosition = 1;
    p.term.Key("\r");  // the kept search text as it is offered
    LocateMessage(p.ctx, reader);
    benchmark::DoNotOptimize(reader.messagePosition);
  }
  // What the user waits beyond the search itself: the tune and its delays,
  // which run on the virtual clock here and so cost the benchmark nothing.
  state.counters["tune_ms"] = (p.clock.Now() - virtualBefore) * 1000 / static_cast<double>(state.iterations());
  if (reader.messagePosition != 1 || p.term.bells - bellsBefore != state.iterations())
    state.SkipWithError("the search found something or did not end with the tune");
  state.SetItemsProcessed(state.iterations() * (reader.messageCount - 1));
  state.SetLabel(Counted(reader.messageCount, " messages"));
}

// messages.dat read once with read(2) into a buffer of its size.
void BM_ReadMessagesDat(benchmark::State& state, BenchPacket& (*packet)()) {
  const fs::path dat = packet().messagesDat;
  std::vector<char> buffer(static_cast<std::size_t>(fs::file_size(dat)));
  for (auto _ : state) {
    const int fd = open(dat.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t n = read(fd, buffer.data() + done, buffer.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
    if (done != buffer.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}

// `cat messages.dat > /dev/null`.
void BM_CatMessagesDat(benchmark::State& state, BenchPacket& (*packet)()) {
  std::string dat = packet().messagesDat.string();
  for (auto _ : state)
    if (!tw::bench::RunQuiet({"cat", dat})) state.SkipWithError("cat could not be run");
}

// `grep -c TEXT messages.dat` and `grep -ci`: a plain search through the
// same bytes, for the text Locate looks for.
void BM_GrepMessagesDat(benchmark::State& state, const char* option) {
  std::string dat = SearchPacket().messagesDat.string();
  for (auto _ : state)
    if (!tw::bench::RunQuiet({"grep", option, kAbsentText, dat})) state.SkipWithError("grep could not be run");
}

// The search over the whole packet (S on the conference list) for a text
// that no message holds: every index read, every message of every
// conference tested, messages.dat read once in file order.
void BM_SearchWholePacket(benchmark::State& state, BenchPacket& (*packet)()) {
  BenchPacket& p = packet();
  std::size_t hits = 0;
  for (auto _ : state) {
    hits += FindInPacket(p.ctx, kAbsentText).size();
    benchmark::ClobberMemory();
  }
  if (hits != 0) state.SkipWithError("the search found something");
  // The conferences' messages: Personal lists some of them again.
  std::int64_t messages = 0;
  for (int k = 1; k <= static_cast<int>(p.session.list.counts.size()); ++k)
    if (KindOfEntry(p.session, k) == EntryKind::kConference)
      messages += p.session.list.counts[static_cast<std::size_t>(k - 1)];
  state.SetItemsProcessed(state.iterations() * messages);
  state.SetLabel(Counted(messages, " messages"));
}

// The same grep timed by its own CPU time (user and system, from the
// children's resource use): the benchmark's CPU column holds only this
// process's, and Locate's CPU is compared with grep's.
void BM_GrepMessagesDatCpu(benchmark::State& state, const char* option) {
  std::string dat = SearchPacket().messagesDat.string();
  auto childCpu = [] {
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  };
  for (auto _ : state) {
    const double before = childCpu();
    if (!tw::bench::RunQuiet({"grep", option, kAbsentText, dat})) state.SkipWithError("grep could not be run");
    state.SetIterationTime(childCpu() - before);
  }
}

BENCHMARK(BM_NextMessageKey)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PreviousMessageKey)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadAndDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadAndDrawWithoutStatusLine)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadAndDrawLongMessage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageDownKey)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PageDownAtSize, 80x25, 25, 80)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PageDownAtSize, 132x50, 50, 132)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextMessageKeyAtSize, 80x25, 25, 80)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NextMessageKeyAtSize, 132x50, 50, 132)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EmptyLinesMessage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostMemoryLeft)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadMessagesDat, reader, ReaderPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CatMessagesDat, reader, ReaderPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LocateNotFound)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadMessagesDat, search, SearchPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CatMessagesDat, search, SearchPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GrepMessagesDat, grep_c, "-c")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GrepMessagesDat, grep_ci, "-ci")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchWholePacket, search, SearchPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchWholePacket, reader, ReaderPacket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GrepMessagesDatCpu, grep_c, "-c")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_GrepMessagesDatCpu, grep_ci, "-ci")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
