// Reply and Enter message in the reader, with a small script as the editor:
// what "reply.msg" holds when the editor starts, what is stored in the REP
// message file, the unchanged-file question, a new message, an edited
// reply, and a store that fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "qwk/index_file.h"
#include "qwk/reply_index.h"
#include "reader_fixture.h"
#include "reply/compose_reply.h"
#include "scoped_env.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

constexpr double kKeyDelay = 0.2;
const std::string kEnter = "\r";
constexpr char kEnd = '\xE3';

// What the scripted editor does to the file it is given. Each one first
// keeps a copy of the file as it found it ("seen"), when there is one.
const char* const kAppend = "printf 'My answer.\\r\\n' >> \"$1\"";
const char* const kUntouched = ":";
const char* const kReplace = "printf 'A new text.\\r\\n' > \"$1\"";

class ComposeTest : public ReaderTest {
 protected:
  ComposeTest() { files.ChangeDrive("C:"); }

  // The editor: a script that copies what it gets to "seen", then acts.
  void Editor(const char* action) {
    const fs::path script = dir.path() / "editor.sh";
    std::ofstream(script) << "#!/bin/sh\n[ -f \"$1\" ] && cp \"$1\" \"" << (dir.path() / "seen").string()
                          << "\"\n" << action << "\n";
    fs::permissions(script, fs::perms::owner_all);
    settings.editor = script.string();
  }
  std::string Seen() const { return fs::exists(dir.path() / "seen") ? dir.Read("seen") : "<none>"; }

  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) tc.term.Key(key, kKeyDelay);
  }
  // The form accepted as it stands: eight fields and "Everything Ok? ".
  void AcceptForm() { Keys(std::vector<std::string>(8, kEnter)); }

  std::string RepFile() const { return ReadWork(RepMessageFileName(session.replies.store)); }
  // The text blocks of the stored reply k (1-based), padding included.
  std::string ReplyText(int k) {
    IndexFile index(WorkPath() / "reply.ndx");
    MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
    const std::int64_t block = index.BlockNumber(k);
    const MessageHeader header = *messages.ReadHeader(block);
    return messages.ReadText(block, BlockCountOf(header));
  }
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + kEnd;
    return text;
  }
  static std::string TearAndTagline() { return Lines({"---", " * Tarnwick v1.0 * "}); }

  // R on General's one message, F10 on the form as it stands, the editor
  // appends: the header of the one reply stored, nullopt when none was.
  std::optional<MessageHeader> QuickReply() {
    Conference(1, "General");
    TextMessage(1, {"Hello"}, "ALPHA BETA");
    OpenConference(1);
    Editor(kAppend);
    Keys({"r"});
    tc.term.Scan(scan::kF10, kKeyDelay);
    Keys({"c"});
    Read();
    if (session.replies.store.replyCount != 1) return std::nullopt;
    MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
    return messages.ReadHeader(2);
  }
};

TEST_F(ComposeTest, AQuotedReplyIsEditedAndStored) {
  Conference(1, "General");
  TextMessage(1, {"  Hello", "", "World"}, "ALPHA BETA");
  OpenConference(1);
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "AB> Hello\r\n\r\nAB> World\r\n");
  EXPECT_EQ(ReadWork("reply.msg"), "AB> Hello\r\n\r\nAB> World\r\nMy answer.\r\n");
  ASSERT_EQ(session.replies.store.replyCount, 1);
  const std::string expected = Lines({"AB> Hello", "", "AB> World", "My answer."}) + TearAndTagline();
  EXPECT_EQ(ReplyText(1).substr(0, expected.size()), expected);
  EXPECT_EQ(ReplyText(1).find_first_not_of(' ', expected.size()), std::string::npos);
  EXPECT_TRUE(session.list.needsRebuild);
  EXPECT_EQ(tc.term.suspends, 1);  // the terminal went to the editor and came back
  EXPECT_EQ(tc.term.resumes, 1);
}

// "Re: " goes before a reply's subject that has none, where there is room.
TEST(ReplySubjectTest, ReGoesInFrontWhenMissingAndThereIsRoom) {
  struct Case {
    const char* subject;
    const char* reply;
  } cases[] = {{"Hello", "Re: Hello"},
               {"Re: Hello", "Re: Hello"},
               {"RE: Hello", "RE: Hello"},
               {"re:hello", "re:hello"},
               {"Twenty-one characters", "Re: Twenty-one characters"},
               {"Twenty-two characters!", "Twenty-two characters!"},
               {"A subject longer than twenty-five", "Re: A subject longer than twenty-five"},
               {"", "Re: "}};
  for (const Case& c : cases) EXPECT_EQ(ReplySubject(c.subject), c.reply) << c.subject;
  const std::string longest(68, 'x');
  EXPECT_EQ(ReplySubject(longest), longest);
  EXPECT_EQ(ReplySubject(longest.substr(0, 67)), "Re: " + longest.substr(0, 67));
}

// ADDRE: on by default; NO gives the subject as it was.
class AddReSetting : public ComposeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AddReSetting, DecidesTheReplysSubject) {
  if (GetParam() != nullptr) settings.addRe = GetParam();
  const std::optional<MessageHeader> header = QuickReply();
  ASSERT_TRUE(header.has_value()) << "one reply stored";
  const bool on = GetParam() == nullptr || std::string(GetParam()) == "YES";
  EXPECT_EQ(TrimText(header->subject), on ? "Re: Text" : "Text");
}

INSTANTIATE_TEST_SUITE_P(Settings, AddReSetting, ::testing::Values(nullptr, "YES", "NO"),
                         [](const auto& info) { return std::string(info.param ? info.param : "Default"); });

// A board that calls itself REPLY: its REP message file would be the
// editor's file. The editor gets a file of its own, and the REP message
// file holds its identification block and the one reply, nothing else.
TEST_F(ComposeTest, ABoardNamedReplyDoesNotShareTheEditorsFile) {
  description.bbsId = "REPLY";
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  ASSERT_EQ(RepMessageFileName(session.replies.store), "REPLY.msg");
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "AB> Hello\r\n");
  ASSERT_EQ(session.replies.store.replyCount, 1);
  const std::string rep = RepFile();
  ASSERT_GE(rep.size(), 3u * 128);
  EXPECT_EQ(rep.substr(0, 128), "REPLY" + std::string(123, ' '));
  const std::string expected = Lines({"AB> Hello", "My answer."}) + TearAndTagline();
  EXPECT_EQ(ReplyText(1).substr(0, expected.size()), expected);
  EXPECT_EQ(rep.size(), 128u * (1 + BlockCountOf(*MessageFile(WorkPath() / "REPLY.msg").ReadHeader(2))));
}

// A Ctrl-Z inside the saved text is a character, not the end of the reply.
TEST_F(ComposeTest, ACtrlZInsideTheTextDoesNotCutTheReply) {
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  Editor("printf 'one\\032two\\r\\nafter\\r\\n\\032' > \"$1\"");
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  ASSERT_EQ(session.replies.store.replyCount, 1);
  const std::string expected = Lines({"one\x1atwo", "after"}) + TearAndTagline();
  EXPECT_EQ(ReplyText(1).substr(0, expected.size()), expected);
}

TEST_F(ComposeTest, NetworkControlLinesAreNotQuoted) {
  Conference(1, "General");
  TextMessage(1, {"\x01MSGID: 1:2/3 5e1f2a3b", "  Hello", "\x01PID: Board 1.0", "", "World"}, "ALPHA BETA");
  OpenConference(1);
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "AB> Hello\r\n\r\nAB> World\r\n");
}

TEST_F(ComposeTest, KludgesOfTodaysBoardsAreNotQuoted) {
  Conference(1, "General");
  TextMessage(1, {"@MSGID: <3.d3a3c0e1@enigma-bbs>", "@TZ: 1000", "Hello", "@VIA: later lines are text"},
              "ALPHA BETA");
  OpenConference(1);
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "AB> Hello\r\nAB> @VIA: later lines are text\r\n");
}

// A UTF-8 message reaches an editor that gets UTF-8 with its own characters,
// those code page 437 lacks included; any other editor gets code page 437
// with the screen's stand-ins.
TEST_F(ComposeTest, AUtf8MessageIsQuotedWithItsOwnCharacters) {
  const struct {
    const char* locale;
    std::string seen;
  } cases[] = {
      {"C.UTF-8", "AB> Caf\xC3\xA9 5 \xE2\x82\xAC \xD0\xBF\xD1\x80\xD0\xB8\r\n"},
      {"C", "AB> Caf\x82 5 \xA8 \xA8\xA8\xA8\r\n"},
  };
  for (const auto& c : cases) {
    ScopedEnv locale("LC_ALL", c.locale);
    ScopedEnv charset("TARNWICK_EDITOR_CHARSET", std::nullopt);
    description = {};
    Conference(1, "General");
    TextMessage(1, {"\x01" "CHRS: UTF-8 4", "Caf\xC3\xA9 5 \xE2\x82\xAC \xD0\xBF\xD1\x80\xD0\xB8"}, "ALPHA BETA");
    OpenConference(1);
    Editor(kAppend);
    Keys({"r"});
    AcceptForm();
    Keys({"c"});
    Read();
    EXPECT_EQ(Seen(), c.seen) << c.locale;
    // The reply is stored in code page 437 whatever the editor got.
    EXPECT_NE(ReplyText(session.replies.store.replyCount).find("My answer."), std::string::npos) << c.locale;
    fs::remove(dir.path() / "seen");
    session = {};
  }
}

// A reply to a board of today: the form starts from the whole name and
// subject, the header keeps their first 25 characters and QWKE lines at the
// top of the text carry them whole; the kludges are not quoted.
TEST_F(ComposeTest, AReplyToATodaysBoardCarriesItsLongFieldsInQwkeLines) {
  const packet::ParseResult parsed = packet::ReadPacketDescription(
      std::filesystem::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets" / "todays_board.txt");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  description = parsed.description;
  OpenConference(0);
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  ASSERT_EQ(session.replies.store.replyCount, 1);
  EXPECT_EQ(Seen(), "DL> Hello John,\r\n\r\nDL> this is the body.\r\nDL> AS> a quoted line\r\n");
  IndexFile index(WorkPath() / "reply.ndx");
  MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
  const MessageHeader header = *messages.ReadHeader(index.BlockNumber(1));
  EXPECT_EQ(header.to, "DAVE LONG-NAME-THAT-IS-OV");
  EXPECT_EQ(header.subject, "Re: A subject that is def");
  const std::string expected = Lines({"To: Dave Long-Name-That-Is-Over-Twenty-Five-Chars",
                                      "Subject: Re: A subject that is definitely longer than 25 characters", "",
                                      "DL> Hello John,"});
  EXPECT_EQ(ReplyText(1).substr(0, expected.size()), expected);
}

// A name typed in the To field keeps its case where the board reads it
// whole (the QWKE line of a board of today); the 128-byte header holds it in
// upper case, as a plain QWK board always had it.
TEST_F(ComposeTest, ATypedNameKeepsItsCaseBesideTheUpperCaseHeader) {
  struct Case {
    bool todaysBoard;
    std::string firstLine;  // of the stored text
  };
  for (const Case& c : {Case{true, "To: Ann Smith"}, Case{false, "AS> Hello"}}) {
    SCOPED_TRACE(c.todaysBoard);
    session = PacketSession();
    description = packet::PacketDescription();
    if (c.todaysBoard) {
      const packet::ParseResult parsed = packet::ReadPacketDescription(
          std::filesystem::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets" / "todays_board.txt");
      ASSERT_TRUE(parsed.ok) << parsed.error;
      description = parsed.description;
      description.doorId = {"DOOR = TESTDOOR", "CONTROLNAME = TESTDOOR"};
    } else {
      Conference(0, "Main Board");
      TextMessage(0, {"Hello"}, "ALPHA SMITH");
    }
    std::filesystem::remove_all(WorkPath());
    std::filesystem::create_directories(WorkPath());
    OpenConference(0);
    Editor(kAppend);
    Keys({"r", std::string("\0", 1) + static_cast<char>(scan::kAltC)});
    for (const char ch : std::string("Ann Smith")) Keys({std::string(1, ch)});
    tc.term.Scan(scan::kF10, kKeyDelay);
    Keys({"c"});
    Read();
    ASSERT_EQ(session.replies.store.replyCount, 1);
    IndexFile index(WorkPath() / "reply.ndx");
    MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
    EXPECT_EQ(messages.ReadHeader(index.BlockNumber(1))->to, PadField("ANN SMITH", kNameWidth));
    EXPECT_EQ(ReplyText(1).substr(0, c.firstLine.size()), c.firstLine);
  }
}

struct UnchangedCase {
  const char* name;
  std::vector<std::string> answers;
  int stored;
  int editorRuns;
};

class UnchangedFile : public ComposeTest, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(UnchangedFile, AsksToReturnContinueOrAbort) {
  const UnchangedCase& c = GetParam();
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  Editor(kUntouched);
  Keys({"r"});
  AcceptForm();
  Keys(c.answers);
  Keys({"c"});
  Read();
  EXPECT_NE(ShownWith("The reply appears to be unchanged, do you", 12), nullptr);
  EXPECT_EQ(session.replies.store.replyCount, c.stored);
  EXPECT_EQ(tc.term.suspends, c.editorRuns);
  EXPECT_EQ(ReadWork("reply.msg"), "AB> Hello\r\n");  // never deleted
}

INSTANTIATE_TEST_SUITE_P(Compose, UnchangedFile,
                         ::testing::Values(UnchangedCase{"Abort", {"a"}, 0, 1},
                                           UnchangedCase{"EscAborts", {"\x1b"}, 0, 1},
                                           UnchangedCase{"Continue", {"c"}, 1, 1},
                                           UnchangedCase{"EnterReturnsToTheEditor", {kEnter, "A"}, 0, 2},
                                           UnchangedCase{"OtherKeysAskAgain", {"x", "C"}, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposeTest, ANewMessageStartsEmptyAndIsDroppedWhenNothingIsSaved) {
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  std::ofstream(WorkPath() / "reply.msg") << "old reply\r\n";
  Editor(kUntouched);
  Keys({"e"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "<none>");
  EXPECT_FALSE(WorkExists("reply.msg"));
  EXPECT_EQ(session.replies.store.replyCount, 0);
  EXPECT_EQ(ShownWith("The reply appears to be unchanged", 12), nullptr);
}

TEST_F(ComposeTest, ANewMessageHasNoReferenceAndGoesToTheAddressee) {
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  Editor(kAppend);
  Keys({"e"});
  AcceptForm();
  Keys({"c"});
  Read();
  ASSERT_EQ(session.replies.store.replyCount, 1);
  MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
  const MessageHeader header = *messages.ReadHeader(2);
  EXPECT_EQ(TrimText(header.to), "ALPHA BETA");
  EXPECT_EQ(ReadNumberField(header.referenceNumber), 0);
  EXPECT_EQ(ReplyText(1).substr(0, 11), Lines({"My answer."}));
}

TEST_F(ComposeTest, AnEditedReplyLosesItsOldTearAndTaglineLines) {
  Conference(1, "General");
  Messages(1, 1);
  Open();
  StoreReply(1, "First");
  ReplyJob job;
  job.header.from = "ALPHA BETA";
  job.header.subject = "Second";
  job.header.messageNumber = "1";
  job.header.conferenceNumber = 1;
  job.replyText = Lines({"Old text.", "---", " * Tarnwick v1.0 * old tagline"});
  WriteReply(files, session.replies.store, job, tc.con.Now());
  StoreReply(1, "Third");
  const std::string third = ReplyText(3);
  BuildConferenceEntries(ctx);
  session.conference.indexName = std::string(kReplyIndexName);
  session.conference.messageFileName = RepMessageFileName(session.replies.store);
  session.conference.slot = kRepliesSlot;
  session.conference.messagePosition = 2;
  // The edit makes the reply two blocks longer; the third reply moves.
  Editor("printf '%0200d\\r\\n' 0 >> \"$1\"");
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "Old text.\r\n");
  ASSERT_EQ(session.replies.store.replyCount, 3);
  const std::string expected = Lines({"Old text.", std::string(200, '0')}) + TearAndTagline();
  EXPECT_EQ(ReplyText(2).substr(0, expected.size()), expected);
  EXPECT_EQ(ReplyText(3), third);
  MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
  IndexFile index(WorkPath() / "reply.ndx");
  EXPECT_EQ(TrimText(messages.ReadHeader(index.BlockNumber(2))->to), "ALPHA BETA");
  EXPECT_EQ(ShownPosition(), " 2 of 3   ");
}

// Editing a stored reply keeps the page the user was reading it at.
TEST_F(ComposeTest, AnEditedReplyComesBackAtItsPage) {
  Conference(1, "General");
  Messages(1, 1);
  Open();
  std::vector<std::string> lines;
  for (int k = 1; k <= 60; ++k) lines.push_back("Line " + std::to_string(k));
  ReplyJob job;
  job.header.from = "ALPHA BETA";
  job.header.subject = "Long";
  job.header.messageNumber = "1";
  job.header.conferenceNumber = 1;
  job.replyText = Lines(lines);
  WriteReply(files, session.replies.store, job, tc.con.Now());
  BuildConferenceEntries(ctx);
  session.conference.indexName = std::string(kReplyIndexName);
  session.conference.messageFileName = RepMessageFileName(session.replies.store);
  session.conference.slot = kRepliesSlot;
  session.conference.messagePosition = 1;
  Editor(kAppend);
  tc.term.Scan(scan::kPgDn, kKeyDelay);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(ReplyText(1).substr(0, 7), "Line 1" + std::string(1, kEnd));
  EXPECT_EQ(LastText(6, 2, 8), "Line 18 ");
}

// A stored reply with a long subject, edited in the Replies conference: the
// QWKE lines are not handed to the editor, the form starts from the whole
// subject, and the stored text has them once, at its top.
TEST_F(ComposeTest, AnEditedReplyKeepsItsLongSubjectOnce) {
  const packet::ParseResult parsed = packet::ReadPacketDescription(
      std::filesystem::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets" / "todays_board.txt");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  description = parsed.description;
  Open();
  const std::string subject = "Accents, the euro sign and a Cyrillic word in one text";
  ReplyJob job;
  job.header.from = "All";
  job.header.subject = subject;
  job.header.messageNumber = "3";
  job.header.conferenceNumber = 7;
  job.replyText = Lines({"Subject: " + subject, "", "Old text."});
  WriteReply(files, session.replies.store, job, tc.con.Now());
  BuildConferenceEntries(ctx);
  session.conference.indexName = std::string(kReplyIndexName);
  session.conference.messageFileName = RepMessageFileName(session.replies.store);
  session.conference.slot = kRepliesSlot;
  session.conference.messagePosition = 1;
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  EXPECT_EQ(Seen(), "Old text.\r\n");
  ASSERT_EQ(session.replies.store.replyCount, 1);
  // The name as typed ("All", which the header holds as "ALL") comes with it.
  const std::string expected =
      Lines({"To: All", "Subject: " + subject, "", "Old text.", "My answer."}) + TearAndTagline();
  EXPECT_EQ(ReplyText(1).substr(0, expected.size()), expected);
}

TEST_F(ComposeTest, RouteLineAndHeaderBlockComeBeforeTheQuote) {
  Conference(1, "General");
  TextMessage(1, {"Hello", "PostLink(tm) via (#1234/56) gate"}, "ALPHA BETA");
  OpenConference(1);
  settings.autoRoute = "YES";
  settings.hdrInReply = "YES";
  Editor(kAppend);
  Keys({"r"});
  AcceptForm();
  Keys({"c"});
  Read();
  std::vector<std::string> lines;
  std::string seen = Seen();
  for (std::size_t at = 0; at < seen.size();) {
    const std::size_t end = seen.find("\r\n", at);
    lines.push_back(seen.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "->1234/56");
  EXPECT_EQ(lines[1], "");
  // The header block, as Save writes it, between its "=" and "-" rules.
  EXPECT_EQ(lines[2].find_first_not_of('='), std::string::npos);
  EXPECT_NE(lines[3].find("BBS Name: "), std::string::npos);
  EXPECT_NE(lines[5].find("From    : ALPHA BETA"), std::string::npos);
  EXPECT_EQ(lines[8].find_first_not_of('-'), std::string::npos);
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "AB> Hello");
  EXPECT_EQ(lines[11], "AB> PostLink(tm) via (#1234/56) gate");
  EXPECT_EQ(session.replies.store.replyCount, 1);
}

TEST_F(ComposeTest, MoreThanFiftyRepliesKeepTheirAttachments) {
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  for (int k = 1; k <= 51; ++k) StoreReply(1, "Reply " + std::to_string(k));
  fs::create_directories(dir.path() / "DOCS");
  std::ofstream(dir.path() / "DOCS" / "A.TXT") << "a";
  Editor(kAppend);
  Keys({"r"});
  Keys(std::vector<std::string>(6, kEnter));
  Keys({"y", "a", ".", "t", "x", "t", kEnter, "C", ":", "\\", "D", "O", "C", "S", kEnter, kEnter});
  Keys({"c"});
  Read();
  ASSERT_EQ(session.replies.store.replyCount, 52);
  ASSERT_GT(session.replies.attachments.size(), 52u);
  EXPECT_EQ(session.replies.attachments[52].name, "A.TXT");
  EXPECT_EQ(ReadWork(session.replies.attachments[52].storedName), "a");
  // On the disk at once, not only when the packet is closed: a run that
  // ends without closing leaves the file named beside its reply.
  std::string expected;
  for (int k = 1; k <= 51; ++k) expected += "\r\n";
  expected += session.replies.attachments[52].storedName + ",A.TXT\r\n";
  EXPECT_EQ(ReadWork("attxref.dat"), expected);
}

TEST_F(ComposeTest, AFailedStoreSaysSoAndKeepsTheText) {
  Conference(1, "General");
  TextMessage(1, {"Hello"}, "ALPHA BETA");
  OpenConference(1);
  // The REP message file's name is taken by a directory: no write can go there.
  fs::create_directories(WorkPath() / RepMessageFileName(session.replies.store) / "x");
  Editor(kReplace);
  Keys({"r"});
  AcceptForm();
  tc.term.Key(kEnter, 2.0).Key("c", kKeyDelay);  // the notice clears keys typed ahead
  Read();
  EXPECT_NE(ShownWith("The reply was not stored", 13), nullptr);
  EXPECT_EQ(session.replies.store.replyCount, 0);
  EXPECT_EQ(ReadWork("reply.msg"), "A new text.\r\n");
  EXPECT_FALSE(WorkExists("reply.ndx"));
  // The work directory goes with the packet: the text is kept where it
  // stays, in the reply directory, under a name that says so.
  bool told = false;
  for (int row = 1; row <= 25; ++row) told = told || ShownWith("UNSENT1.TXT", row) != nullptr;
  EXPECT_TRUE(told) << "the notice says where the text is";
  EXPECT_EQ(dir.Read("UNSENT1.TXT"), "A new text.\r\n");
}

// E in the conference list: a new message to the highlighted conference,
// with the form's fields blank; on the Replies entry nothing happens.
// F10 in the header form takes it as it stands: R, F10 and the editor.
TEST_F(ComposeTest, F10AcceptsTheFormAsItStands) {
  const std::optional<MessageHeader> reply = QuickReply();
  ASSERT_TRUE(reply.has_value()) << "one reply stored";
  const MessageHeader& header = *reply;
  EXPECT_EQ(TrimText(header.to), "ALPHA BETA");
  EXPECT_EQ(header.status, ' ');
  EXPECT_NE(ShownWith("[ F10 accepts as it stands ]", 16), nullptr);
}

// A new message written from the conference list starts addressed to All.
TEST_F(ComposeTest, ANewMessageFromTheListStartsToAll) {
  Conference(1, "One");
  Messages(1, 1);
  Open();
  Editor(kAppend);
  tc.term.Key("e", kKeyDelay).Scan(scan::kF10, kKeyDelay).Key("\x1b", 1.0);
  Run();
  const Screen* form = ShownWith("To      : All", 10);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(session.replies.store.replyCount, 1);
  MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
  EXPECT_EQ(AsciiUpperCopy(TrimText(messages.ReadHeader(2)->to)), "ALL");
}

TEST_F(ComposeTest, EInTheConferenceListWritesToTheHighlightedConference) {
  Conference(1, "One");
  Conference(12, "Twelve");
  Messages(1, 1);
  Messages(12, 1);
  Open();
  StoreReply(1, "Earlier");
  Editor(kAppend);
  // Replies, One, Twelve: E on Replies does nothing, E on Twelve writes.
  tc.term.Key("e", kKeyDelay).Scan(scan::kDown, kKeyDelay).Scan(scan::kDown, kKeyDelay).Key("e", kKeyDelay);
  tc.term.Keys("SYSOP", kKeyDelay).Key(kEnter, kKeyDelay).Keys("Hi", kKeyDelay);
  for (int k = 0; k < 7; ++k) tc.term.Key(kEnter, kKeyDelay);
  tc.term.Key("\x1b", 1.0);
  Run();
  const Screen* form = ShownWith("Conference : 12", 11);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Text(11, 64, 12), PadField("Twelve", 12));
  EXPECT_EQ(tc.term.suspends, 1);  // only the second E ran the editor
  ASSERT_EQ(session.replies.store.replyCount, 2);
  MessageFile messages(WorkPath() / RepMessageFileName(session.replies.store));
  IndexFile index(WorkPath() / "reply.ndx");
  const MessageHeader header = *messages.ReadHeader(index.BlockNumber(2));
  EXPECT_EQ(header.conferenceNumber, 12);
  EXPECT_EQ(header.to, PadField("SYSOP", 25));
  EXPECT_EQ(header.subject, PadField("Hi", 25));
  EXPECT_EQ(header.status, ' ');
  EXPECT_EQ(header.referenceNumber, std::string(8, ' '));
}

}  // namespace
}  // namespace tw::test
