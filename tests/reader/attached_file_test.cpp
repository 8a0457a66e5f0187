// The attached-file offer: the question, the copy into the reply directory,
// the overwrite question and extract names that try to leave the directory.
#include "reader_command_fixture.h"

namespace tw::test {
namespace {

// SetUp loads one message, conference 1 number 42, into the reader, creates an empty REPLY
// directory as the reply directory, and stores the bytes that offers copy from in TW$$WORK.
class AttachedFileTest : public ReaderCommandTest {
 protected:
  void SetUp() override {
    packet::MessageSpec m;
    m.conference = 1;
    m.number = "42";
    m.subject = "With a file";
    m.lines = {"See the file"};
    m.hasText = true;
    Message(m);
    OpenConference();
    Load(1);
    std::filesystem::create_directories(dir.path() / "REPLY");
    settings.replyDir = "C:\\REPLY\\";
    dir.Write("TW$$WORK/STORED.BIN", "attached bytes");
  }
  // The default conference and number match the loaded message, so only entries given other values
  // fall outside the offer.
  void Attach(const std::string& stored, const std::string& extract, int conference = 1, int number = 42) {
    session.data.attachedFiles.push_back({conference, number, stored, extract});
  }
  std::filesystem::path Reply(const std::string& name) const { return dir.path() / "REPLY" / name; }
};

struct AnswerCase {
  const char* name;
  const char* keys;
  bool copied;
};

class ExtractAnswer : public AttachedFileTest, public ::testing::WithParamInterface<AnswerCase> {};

// Only y or Y copies the file; Enter, n and Escape all decline. ScriptEmpty shows that the offer
// read exactly the one scripted key.
TEST_P(ExtractAnswer, OnlyYesCopies) {
  Attach("STORED.BIN", "report.txt");
  tc.term.Keys(GetParam().keys, 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_EQ(std::filesystem::exists(Reply("report.txt")), GetParam().copied);
  if (GetParam().copied) {
    EXPECT_EQ(dir.Read("REPLY/report.txt"), "attached bytes");
  }
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ExtractAnswer,
                         ::testing::Values(AnswerCase{"LowerY", "y", true}, AnswerCase{"UpperY", "Y", true},
                                           AnswerCase{"Enter", "\r", false}, AnswerCase{"LowerN", "n", false},
                                           AnswerCase{"Escape", "\x1b", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClickCase {
  const char* name;
  int col;
  bool copied;
};

class ExtractClick : public AttachedFileTest, public ::testing::WithParamInterface<ClickCase> {};

// The click lands on row 19, where the question is shown; column 40 or further left counts as yes,
// and column 41 or further right counts as no.
TEST_P(ExtractClick, LeftClickInColumn40OrLeftOfItIsYes) {
  Attach("STORED.BIN", "report.txt");
  tc.term.Click(19, GetParam().col, 1, 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_EQ(std::filesystem::exists(Reply("report.txt")), GetParam().copied);
}

INSTANTIATE_TEST_SUITE_P(Columns, ExtractClick,
                         ::testing::Values(ClickCase{"Column10", 10, true}, ClickCase{"Column40", 40, true},
                                           ClickCase{"Column41", 41, false}, ClickCase{"Column70", 70, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 19 is captured before the offer so the test can show that the question was drawn there and
// that the row was restored once it was answered.
TEST_F(AttachedFileTest, QuestionNamesTheFileAndTheScreenComesBack) {
  Attach("STORED.BIN", "report.txt");
  const std::string before = tc.Text(19, 1, 80);
  tc.term.Keys("n", 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_NE(tc.term.lastScreen.RowText(19).find("File report.txt is attached to this message, extract?"),
            std::string::npos);
  EXPECT_EQ(tc.Text(19, 1, 80), before);
}

// An entry is offered only when both its conference and its message number match the loaded
// message; the two matching entries get one question each, and each takes one y.
TEST_F(AttachedFileTest, TwoEntriesAskTwiceAndOthersAreNotOffered) {
  dir.Write("TW$$WORK/SECOND.BIN", "second");
  Attach("STORED.BIN", "one.txt");
  Attach("STORED.BIN", "other.txt", 2, 42);  // another conference
  Attach("STORED.BIN", "notme.txt", 1, 41);  // another message
  Attach("SECOND.BIN", "two.txt");
  tc.term.Keys("yy", 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_EQ(dir.Read("REPLY/one.txt"), "attached bytes");
  EXPECT_EQ(dir.Read("REPLY/two.txt"), "second");
  EXPECT_FALSE(std::filesystem::exists(Reply("other.txt")));
  EXPECT_FALSE(std::filesystem::exists(Reply("notme.txt")));
}

// Duplicates are recognised whatever the case of the stored and extract names, so 5000 entries
// yield one question. The n answers it, the y answers the single question for SECOND.BIN, and an
// empty script shows no other question came.
TEST_F(AttachedFileTest, OneFileNamedManyTimesIsAskedAboutOnce) {
  dir.Write("TW$$WORK/SECOND.BIN", "second");
  // The same file, its names in any case, thousands of times over; then one
  // more file, which is still offered.
  for (int i = 0; i < 5000; ++i) Attach(i % 2 ? "stored.bin" : "STORED.BIN", i % 3 ? "Report.TXT" : "report.txt");
  Attach("SECOND.BIN", "two.txt");
  tc.term.SetIdleLimit(5);
  tc.term.Keys("n", 0.5).Keys("y", 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_FALSE(std::filesystem::exists(Reply("report.txt")));
  EXPECT_EQ(dir.Read("REPLY/two.txt"), "second");
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

struct StopCase {
  const char* name;
  const char* keys;  // the answers up to the Esc
  const char* firstContent;
};

class EscEndsTheSeries : public AttachedFileTest, public ::testing::WithParamInterface<StopCase> {};

// Esc at the extract question, or at the overwrite question after y, keeps one.txt as it was and
// ends the offers for this message, so two.txt and three.txt are never asked about.
TEST_P(EscEndsTheSeries, NoMoreQuestionsForThisMessage) {
  dir.Write("REPLY/one.txt", "old");
  dir.Write("TW$$WORK/SECOND.BIN", "second");
  Attach("STORED.BIN", "one.txt");
  Attach("SECOND.BIN", "two.txt");
  Attach("SECOND.BIN", "three.txt");
  tc.term.SetIdleLimit(5);
  tc.term.Keys(GetParam().keys, 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_EQ(dir.Read("REPLY/one.txt"), GetParam().firstContent);
  EXPECT_FALSE(std::filesystem::exists(Reply("two.txt")));
  EXPECT_FALSE(std::filesystem::exists(Reply("three.txt")));
  EXPECT_TRUE(tc.term.ScriptEmpty());
  // The message box is gone.
  EXPECT_EQ(tc.Text(19, 1, 80).find("attached"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keys, EscEndsTheSeries,
                         ::testing::Values(StopCase{"AtTheFirstQuestion", "\x1b", "old"},
                                           StopCase{"AtTheOverwriteQuestion", "y\x1b", "old"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverwriteCase {
  const char* name;
  const char* keys;
  const char* content;
};

class OverwriteAnswer : public AttachedFileTest, public ::testing::WithParamInterface<OverwriteCase> {};

// Replacing an existing file takes two yes answers, one to extract and one to overwrite. Any other
// second key, or n at the first question, keeps the old content.
TEST_P(OverwriteAnswer, ExistingFileIsReplacedOnlyOnYes) {
  dir.Write("REPLY/report.txt", "old");
  Attach("STORED.BIN", "report.txt");
  tc.term.Keys(GetParam().keys, 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_EQ(dir.Read("REPLY/report.txt"), GetParam().content);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, OverwriteAnswer,
                         ::testing::Values(OverwriteCase{"YesYes", "yy", "attached bytes"},
                                           OverwriteCase{"YesNo", "yn", "old"},
                                           OverwriteCase{"YesEnter", "y\r", "old"}, OverwriteCase{"No", "n", "old"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachedFileTest, OverwriteQuestionIsShown) {
  dir.Write("REPLY/report.txt", "old");
  Attach("STORED.BIN", "report.txt");
  tc.term.Keys("y", 0.5).Keys("n", 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_NE(tc.term.lastScreen.RowText(19).find("File exists, Overwrite ?"), std::string::npos);
}

struct HostileCase {
  const char* name;
  const char* extract;
  const char* landsAs;  // nullptr: nothing offered
};

class HostileExtractName : public AttachedFileTest, public ::testing::WithParamInterface<HostileCase> {};

// Drive letters, leading slashes and parent steps are cut down to the last name, and control
// characters are dropped. Names that reduce to nothing get no question, so no key is scripted for
// them.
TEST_P(HostileExtractName, StaysInsideTheReplyDirectory) {
  Attach("STORED.BIN", GetParam().extract);
  if (GetParam().landsAs) tc.term.Keys("y", 0.5);
  OfferAttachedFile(ctx, reader);
  if (GetParam().landsAs) {
    EXPECT_EQ(dir.Read(std::string("REPLY/") + GetParam().landsAs), "attached bytes");
  }
  // Nothing was written anywhere but into the reply directory.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file()) continue;
    const auto parent = entry.path().parent_path().filename().string();
    EXPECT_TRUE(parent == "REPLY" || parent == "TW$$WORK") << entry.path();
  }
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, HostileExtractName,
                         ::testing::Values(HostileCase{"BackslashParents", "..\\..\\evil.txt", "evil.txt"},
                                           HostileCase{"SlashParents", "../../evil.txt", "evil.txt"},
                                           HostileCase{"DrivePath", "C:\\evil.txt", "evil.txt"},
                                           HostileCase{"RootPath", "/tmp/evil.txt", "evil.txt"},
                                           HostileCase{"Parent", "..", nullptr}, HostileCase{"Empty", "", nullptr},
                                           HostileCase{"ControlCharacter", "a\x01" "b.txt", "ab.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reply directory is where the board's REP packet waits: a file named
// like it (or like the packet) would become the replies to be sent.
TEST_F(AttachedFileTest, ExtractNamesOfThisBoardsPacketsAreRefused) {
  // An empty bbsId would make the .rep name below just the extension, and the test would check
  // nothing.
  ASSERT_FALSE(session.data.control.bbsId.empty());
  const std::string repName = session.data.control.bbsId + ".rep";
  // The lower and upper case forms of the board's .rep name and the packet's own file name are
  // each refused, and the scripted y is taken by a notice rather than by a question.
  for (const std::string& name : {AsciiLowerCopy(repName), AsciiUpperCopy(repName), session.data.packetFileName}) {
    SCOPED_TRACE(name);
    session.data.attachedFiles.clear();
    Attach("STORED.BIN", name);
    tc.term.Keys("y", 0.5);
    OfferAttachedFile(ctx, reader);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "REPLY"));
    EXPECT_TRUE(tc.term.ScriptEmpty()) << "the notice took the key";
  }
  // At least one screen during the run must show the refusal notice; the search looks only for its
  // word extracted.
  bool told = false;
  for (const Screen& screen : tc.term.screens)
    for (int row = 1; row <= 25; ++row) told = told || screen.RowText(row).find("extracted.") != std::string::npos;
  EXPECT_TRUE(told);
}

// A stored name that steps out of TW$$WORK with a parent step must not be read, so no copy reaches
// REPLY even when y is answered.
TEST_F(AttachedFileTest, StoredNameCannotReadOutsideTheWorkDirectory) {
  dir.Write("secret.txt", "secret");
  Attach("..\\secret.txt", "copy.txt");
  tc.term.Keys("y", 0.5);
  OfferAttachedFile(ctx, reader);
  EXPECT_FALSE(std::filesystem::exists(Reply("copy.txt")));
}

}  // namespace
}  // namespace tw::test
