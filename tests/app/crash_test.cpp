// A run killed with SIGKILL at any file operation while it stores, edits and
// kills replies and closes the packet: the next start finds every reply the
// run had reported stored (and the edit and kill as reported), each once, in
// a REP packet that reads whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "files/file_faults.h"
#include "files/temp_files.h"
#include "open_close_fixture.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "qwk/rep_writer.h"
#include "qwk/reply_index.h"
#include "qwk/work_files.h"
#include "text/strings.h"
#include "archive_listing.h"

namespace tw::test {
namespace {

using Subjects = std::vector<std::string>;

// The subjects of a REP message file, in file order; "(broken)" when the
// block counts do not walk exactly to its end.
Subjects SubjectsOf(const std::string& message) {
  Subjects subjects;
  if (message.size() % 128 != 0 || message.size() < 128) return {"(broken)"};
  std::size_t block = 1;
  while ((block + 1) * 128 <= message.size()) {
    std::string subject = message.substr(block * 128 + 71, 25);
    subject.erase(subject.find_last_not_of(' ') + 1);
    subjects.push_back(subject);
    const int count = std::atoi(message.substr(block * 128 + 116, 6).c_str());
    if (count < 1) return {"(broken)"};
    block += static_cast<std::size_t>(count);
  }
  if (block * 128 != message.size()) subjects.push_back("(broken)");
  return subjects;
}

std::string RepMessageOf(const fs::path& rep) {
  for (const ArchiveEntryInfo& entry : ListArchive(rep).entries)
    if (AsciiUpperCopy(ArchiveBareName(entry.name)) == "TESTBBS.MSG") return ReadArchiveEntry(rep, entry.name).data;
  return {};
}

void Store(PacketContext& ctx, const std::string& subject) {
  ReplyJob job;
  job.header.from = "SYSOP";
  job.header.subject = subject;
  job.replyText = subject + " text.\xE3" + std::string(200, 'x') + "\xE3";
  if (!WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now())) std::abort();
}

// Block and block count of reply k (from 1).
std::pair<std::int64_t, std::int64_t> ReplyBlocks(PacketContext& ctx, int k) {
  const std::string work = ctx.packet.data.workDirectory;
  IndexFile index(WorkFilePath(ctx.files, work, kReplyIndexName));
  MessageFile messages(WorkFilePath(ctx.files, work, RepMessageFileName(ctx.packet.replies.store)));
  const std::int64_t block = index.BlockNumber(k);
  return {block, BlockCountOf(*messages.ReadHeader(block))};
}

struct Step {
  std::function<void(PacketContext&)> run;
  Subjects after;  // the REP packet's replies once the step is done
};

std::vector<Step> Steps() {
  return {
      {[](PacketContext& ctx) { Store(ctx, "One"); }, {"Waiting", "One"}},
      {[](PacketContext& ctx) { Store(ctx, "Two"); }, {"Waiting", "One", "Two"}},
      {[](PacketContext& ctx) {
         const auto [block, count] = ReplyBlocks(ctx, 2);
         ReplyJob job;
         job.header.from = "SYSOP";
         job.header.subject = "One edited";
         job.replyText = "Edited.\xE3";
         job.editReply = true;
         job.readerCurrentBlock = block;
         job.readerCurrentBlockCount = count;
         if (!WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now())) std::abort();
       },
       {"Waiting", "One edited", "Two"}},
      {[](PacketContext& ctx) {
         const auto [block, count] = ReplyBlocks(ctx, 3);
         RemoveReply(ctx.files, ctx.packet.replies.store, block, count);
       },
       {"Waiting", "One edited"}},
      {[](PacketContext& ctx) { Store(ctx, "Three"); }, {"Waiting", "One edited", "Three"}},
  };
}

class CrashTest : public OpenCloseTest {
 protected:
  fs::path Log() const { return dir.path() / "steps.log"; }

  void Fresh() {
    for (const char* sub : {"rep", "qwk", "home", "tw$$work", "made"}) fs::remove_all(dir.path() / sub);
    fs::remove(dir.path() / "tw$$work.rpl");
    fs::remove(Log());
    for (const char* sub : {"rep", "qwk", "home"}) fs::create_directories(dir.path() / sub);
    Start();
    MakePacket(OneMessagePacket(), "TEST.QWK", "2024-05-02 10:00");
    std::string waiting = RepMessageBytes(dir, "TESTBBS", "Waiting");
    dir.Write("made/TESTBBS.MSG", waiting);
    ASSERT_TRUE(AddFileToZip(Rep(), dir.path() / "made" / "TESTBBS.MSG"));
    Stamp(Rep(), "2024-05-03 10:00");
  }

  // The visit in a child process: opening, the steps (each logged once it
  // returned, as the program reports it), closing. Returns the number of
  // file operations it made after the opening began (for plan.failAt 0).
  int Visit(const FileFaultPlan& plan) {
    const std::string item = Item("TEST.QWK");
    const fs::path count = dir.path() / "count";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      try {
        for (int k = 0; k < 8; ++k) Answer(" ");
        ArmFileFaults(plan);
        OpenPacket(*app, "TEST.QWK", item, [&](PacketContext& ctx) {
          int done = 0;
          for (const Step& step : Steps()) {
            step.run(ctx);
            std::ofstream(Log(), std::ios::app) << ++done << "\n";
          }
          return PacketExit::ToPacketList;
        });
        std::ofstream(count) << FileOperationCount();
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (plan.failAt == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      return std::atoi(ReadHost(count).c_str());
    }
    return 0;
  }

  int StepsDone() const {
    std::ifstream in(Log());
    int done = 0;
    for (std::string line; std::getline(in, line);) done = std::atoi(line.c_str());
    return done;
  }
};

TEST_F(CrashTest, AKillAtAnyFileOperationLosesNoReportedReply) {
  const std::vector<Step> steps = Steps();
  Fresh();
  const int operations = Visit({true, 0, 0});
  ASSERT_GT(operations, 10);
  ASSERT_EQ(StepsDone(), static_cast<int>(steps.size()));
  EXPECT_EQ(SubjectsOf(RepMessageOf(Rep())), steps.back().after) << "the run without a kill";
  for (int n = 1; n <= operations; ++n) {
    SCOPED_TRACE("killed before file operation " + std::to_string(n) + " of " + std::to_string(operations));
    Fresh();
    FileFaultPlan plan{true, n, 0};
    plan.killInstead = true;
    Visit(plan);
    const int done = StepsDone();
    // What the run had reported, or the step under way when it was killed
    // (each step is all or nothing).
    const Subjects reported = done == 0 ? Subjects{"Waiting"} : steps[static_cast<std::size_t>(done) - 1].after;
    const Subjects next = done < static_cast<int>(steps.size()) ? steps[static_cast<std::size_t>(done)].after : reported;
    for (int k = 0; k < 4; ++k) Answer(" ");
    Start();
    const Subjects found = SubjectsOf(RepMessageOf(Rep()));
    EXPECT_TRUE(found == reported || found == next)
        << "after " << done << " steps: " << ::testing::PrintToString(found);
    EXPECT_FALSE(fs::exists(dir.path() / "tw$$work.rpl"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_EQ(TempFileOwner(entry.path().filename().string()), 0) << "left behind: " << entry.path();
    // The next visit opens with them, once each, and leaves nothing behind.
    Subjects opened;
    Open([&](PacketContext& ctx) {
      opened = SubjectsOf(ReadHost(WorkFilePath(ctx.files, ctx.packet.data.workDirectory, "TESTBBS.MSG")));
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(opened, found);
    EXPECT_EQ(SubjectsOf(RepMessageOf(Rep())), found);
    EXPECT_FALSE(fs::exists(Work()));
    if (HasFailure() && !std::getenv("TW_ALL_FAULTS")) break;
  }
}

}  // namespace
}  // namespace tw::test
