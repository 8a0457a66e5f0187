// The message header form on the memory console: its cells, the answers and
// how each field is left, the conference list, and the attached file.
#include "reply/header_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/strings.h"
#include "reader_command_fixture.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

constexpr double kKeyDelay = 0.2;
const std::string kEnter = "\r", kEsc = "\x1b";
const std::string kUp = ExtendedKey(scan::kUp), kDown = ExtendedKey(scan::kDown), kF2 = ExtendedKey(60),
                  kClear = ExtendedKey(scan::kAltC);

class HeaderFormTest : public ReaderCommandTest {
 protected:
  HeaderFormTest() { files.ChangeDrive("C:"); }

  // A message from ALPHA BETA with the given status, loaded as on screen.
  void Answering(char status) {
    Conference(1, "General");
    Add("ALPHA BETA", "Greetings", {"Hello"}, "ME");
    description.messages.back().status = status;
    OpenConference();
    Load(1);
    state.header = reader.header;
    state.conferenceName = session.conference.name;
  }
  bool Run(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) tc.term.Key(key, kKeyDelay);
    return HeaderForm(ctx, state, [](int) { return 1; });
  }
  static std::vector<std::string> Enters(int count) { return std::vector<std::string>(count, kEnter); }

  ComposeState state;
};

TEST_F(HeaderFormTest, DrawsEveryFieldInItsPlace) {
  Answering('*');
  EXPECT_FALSE(Run({kEsc}));
  const Screen* form = ShownWith("To      : ", 10);
  ASSERT_NE(form, nullptr);
  const int box = settings.attr.replyBox;
  EXPECT_EQ(form->Text(9, 19, 45), "Alt-C to clear field \xFE Alt-R to restore field");
  EXPECT_EQ(form->At(9, 19).attr, box & 0xF0);
  EXPECT_EQ(form->Text(10, 8, 35), "To      : " + PadField("ALPHA BETA", 25));
  EXPECT_EQ(form->Text(10, 45, 7), "Pvt : Y");
  EXPECT_EQ(form->Text(10, 55, 9), "Route : N");
  EXPECT_EQ(form->Text(10, 67, 7), "Hdr : N");
  EXPECT_EQ(form->Text(11, 8, 35), "Subject : " + PadField("Greetings", 25));
  EXPECT_EQ(form->Text(11, 45, 19), "Conference : 1     ");
  EXPECT_EQ(form->Text(11, 64, 12), PadField("General", 12));
  EXPECT_EQ(form->Text(12, 23, 16), std::string(16, ' '));  // no pick list file
  EXPECT_EQ(form->Text(12, 45, 16), "Attached File : ");
  EXPECT_EQ(form->Text(13, 8, 9), "Tagline :");
  EXPECT_EQ(form->Text(15, 33, 15), "Everything Ok? ");
  // The bottom edge names the key that takes the form as it stands.
  EXPECT_EQ(form->Text(16, 26, 30), "[ F10 accepts as it stands ]\xCD\xCD");
  EXPECT_EQ(form->At(10, 18).attr, settings.attr.replyBoxTxt);  // the To field is being edited
  // Cancelling takes the window away.
  EXPECT_EQ(tc.Text(10, 8, 10).find("To      :"), std::string::npos);
}

struct AnswerCase {
  const char* name;
  char status;
  const char* hdrInReply;
  std::vector<std::string> keys;
  bool accepted;
  char statusAfter;
  const char* routeFlag;
  const char* hdrAfter;
};

class HeaderFormAnswers : public HeaderFormTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HeaderFormAnswers, SetTheHeaderAndFlags) {
  const AnswerCase& c = GetParam();
  settings.hdrInReply = c.hdrInReply;
  Answering(c.status);
  EXPECT_EQ(Run(c.keys), c.accepted);
  EXPECT_EQ(state.header.status, c.statusAfter);
  EXPECT_EQ(state.routeFlag, c.routeFlag);
  EXPECT_EQ(settings.hdrInReply, c.hdrAfter);
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Form, HeaderFormAnswers,
    ::testing::Values(
        AnswerCase{"PrivateAnswerStartsYes", '*', "NO", std::vector<std::string>(8, "\r"), true, '+', "NO", "NO"},
        AnswerCase{"PublicStaysPublic", ' ', "NO", std::vector<std::string>(8, "\r"), true, ' ', "NO", "NO"},
        AnswerCase{"AnswersTyped", '*', "YES", Join({{"\r", "\r", "n", "y", "n"}, std::vector<std::string>(3, "\r")}),
                   true, ' ', "YES", "NO"},
        AnswerCase{"UpStepsBackAField", ' ', "NO",
                   Join({{"\r", "\r", ExtendedKey(scan::kUp), "\r", "y"}, std::vector<std::string>(5, "\r")}), true,
                   '+', "NO", "NO"},
        AnswerCase{"NAtTheEndStartsAgain", ' ', "NO",
                   Join({std::vector<std::string>(7, "\r"), {"n"}, {"\r", "\r", "y"}, std::vector<std::string>(5, "\r")}),
                   true, '+', "NO", "NO"},
        AnswerCase{"EscAtTheEndCancels", ' ', "NO", Join({std::vector<std::string>(7, "\r"), {"\x1b"}}), false, ' ',
                   "NO", "NO"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderFormTest, ConferenceListPicksTheFirstOfTwoEqualNames) {
  Conference(2, "Same");
  Conference(3, "Same");
  Answering(' ');
  EXPECT_TRUE(Run(Join({Enters(5), {kF2, kDown, kDown, kEnter}, Enters(2)})));
  EXPECT_EQ(state.header.conferenceNumber, 2);
  EXPECT_EQ(TrimText(state.conferenceName), "Same");
}

TEST_F(HeaderFormTest, UnknownConferenceSoundsAndAsksAgain) {
  Conference(2, "Second");
  Answering(' ');
  EXPECT_TRUE(Run(Join({Enters(5), {kClear, "9", kEnter, kClear, "2", kEnter}, Enters(2)})));
  EXPECT_GE(tc.term.bells, 1);
  EXPECT_EQ(state.header.conferenceNumber, 2);
  EXPECT_EQ(TrimText(state.conferenceName), "Second");
}

// The conference of the message answered stays acceptable even when the
// conference table lacks it (a board that named it only in its messages),
// kept or typed again; any other unknown number is refused.
TEST_F(HeaderFormTest, TheAnsweredMessagesConferenceIsAcceptedUnlisted) {
  Answering(' ');
  state.header.conferenceNumber = 1000;
  state.conferenceName = "Tech Talk";
  EXPECT_TRUE(Run(Enters(8)));
  EXPECT_EQ(state.header.conferenceNumber, 1000);
  EXPECT_EQ(state.conferenceName, "Tech Talk");
  EXPECT_EQ(tc.term.bells, 0);

  EXPECT_TRUE(Run(Join({Enters(5), {kClear, "9", "9", kEnter, kClear, "1", "0", "0", "0", kEnter}, Enters(2)})));
  EXPECT_GE(tc.term.bells, 1);
  EXPECT_EQ(state.header.conferenceNumber, 1000);
}

// The number field takes five digits, the name follows it whole and the
// frame at column 76 stays; a number past 65535 is refused like an unknown
// one.
TEST_F(HeaderFormTest, ConferenceNumbersToTheLargest) {
  Conference(70000, "Too Far");
  Conference(65535, "Last Of All");
  Answering(' ');
  EXPECT_TRUE(Run(Join({Enters(5), {kClear, "7", "0", "0", "0", "0", kEnter, kClear, "6", "5", "5", "3", "5", kEnter},
                        Enters(2)})));
  EXPECT_GE(tc.term.bells, 1);
  EXPECT_EQ(state.header.conferenceNumber, 65535);
  EXPECT_EQ(TrimText(state.conferenceName), "Last Of All");
  const Screen* form = ShownWith("Conference : 65535", 11);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Text(11, 45, 31), "Conference : 65535 Last Of All ");
  EXPECT_EQ(form->At(11, 76).ch, 186);
}

TEST_F(HeaderFormTest, AltCClearsAFieldAndAltRRestoresIt) {
  Answering(' ');
  const std::string restore = ExtendedKey(scan::kAltR);
  EXPECT_TRUE(Run(Join({{kClear, "Z", "E", "D", kEnter, kClear, "X", restore, kEnter}, Enters(7)})));
  EXPECT_EQ(state.header.from, PadField("ZED", 25));
  EXPECT_EQ(state.header.subject, PadField("Greetings", 25));
}

// To and Subject take 71 characters, scrolling inside their 25 columns:
// typing past the field's end no longer spills into the next field, and the
// form keeps its layout.
TEST_F(HeaderFormTest, ToAndSubjectTakeSeventyOneCharacters) {
  Answering(' ');
  const std::string to = "Dave Long-Name-That-Is-Over-Twenty-Five-Chars";
  const std::string subject = "Re: A subject that is definitely longer than 25 characters, yes";  // 63
  const std::string longest(80, 'x');
  std::vector<std::string> keys = {kClear};
  for (const char c : to) keys.emplace_back(1, c);
  keys.push_back(kEnter);
  keys.push_back(kClear);
  for (const char c : longest) keys.emplace_back(1, c);
  keys.push_back(kEnter);
  EXPECT_TRUE(Run(Join({keys, Enters(6)})));
  EXPECT_EQ(state.header.from, to);
  EXPECT_EQ(state.header.subject, std::string(71, 'x'));
  // The fields' last cells show the end of what was typed; the rest of the
  // form stands where it stood.
  const Screen* typing = ShownWith("-Over-Twenty-Five-Chars", 10);
  ASSERT_NE(typing, nullptr);
  EXPECT_EQ(typing->Text(10, 45, 7), "Pvt : N");
  EXPECT_EQ(typing->Text(10, 8, 10), "To      : ");

  // A long value given to the form is kept whole.
  state.header.subject = subject;
  EXPECT_TRUE(Run(Enters(8)));
  EXPECT_EQ(state.header.subject, subject);
  EXPECT_EQ(state.header.from, to);
  const Screen* form = ShownWith("Subject : Re: A subject that is d", 11);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Text(11, 45, 12), "Conference :");
}

TEST_F(HeaderFormTest, F2InTheToFieldTakesANameFromThePickList) {
  std::ofstream(dir.path() / "tarnwick.pck", std::ios::binary) << "ANN\r\nBOB SMITH\r\n";
  Answering(' ');
  EXPECT_TRUE(Run(Join({{kF2, kDown, kEnter}, Enters(7)})));
  EXPECT_EQ(state.header.from, PadField("BOB SMITH", 25));
  EXPECT_EQ(state.quoteName, PadField("ALPHA BETA", 25));
  const Screen* form = ShownWith("F2 for Pick List", 12);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Text(12, 23, 16), "F2 for Pick List");
}

// A name longer than 25 characters goes into the pick list and comes back
// whole.
TEST_F(HeaderFormTest, TheWholeAnsweredToGoesIntoThePickList) {
  std::ofstream(dir.path() / "tarnwick.pck", std::ios::binary) << "ANN\r\n";
  Answering(' ');
  const std::string longName = "Dave Long-Name-That-Is-Over-Twenty-Five-Chars";
  state.header.to = longName;
  EXPECT_TRUE(Run(Join({{kF2, ExtendedKey(scan::kAltT), kEnter}, Enters(7)})));
  EXPECT_EQ(state.header.from, longName);
  EXPECT_EQ(dir.Read("tarnwick.pck"), longName + "\r\nANN\r\n");
}

class AttachmentTest : public HeaderFormTest {
 protected:
  AttachmentTest() {
    fs::create_directories(dir.path() / "DOCS");
    std::ofstream(dir.path() / "DOCS" / "NOTE.TXT", std::ios::binary) << "attached bytes";
  }
  // The copies in the work directory: names of digits only.
  std::vector<fs::path> Copies() const {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(WorkPath())) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") == std::string::npos) copies.push_back(entry.path());
    }
    return copies;
  }
  static std::vector<std::string> Attach(const std::string& name, const std::string& path) {
    std::vector<std::string> keys{"y"};
    for (char c : name) keys.emplace_back(1, c);
    keys.push_back(kEnter);
    for (char c : path) keys.emplace_back(1, c);
    keys.push_back(kEnter);
    return keys;
  }
};

TEST_F(AttachmentTest, APathWithoutBackslashFindsTheFileAndItIsCopied) {
  Answering(' ');
  EXPECT_TRUE(Run(Join({Enters(6), Attach("note.txt", "C:\\DOCS"), {kEnter}})));
  EXPECT_EQ(state.attachment.name, "NOTE.TXT");
  EXPECT_EQ(state.attachment.path, "C:\\DOCS\\");
  ASSERT_EQ(Copies().size(), 1u);
  const fs::path copy = Copies().front();
  EXPECT_EQ(copy.filename().string(), state.attachment.storedName);
  EXPECT_LE(state.attachment.storedName.size(), 8u);
  EXPECT_EQ(ReadWork(state.attachment.storedName), "attached bytes");
  const Screen* shown = ShownWith("Everything Ok? ", 15);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Text(12, 61, 8), "NOTE.TXT");
}

TEST_F(AttachmentTest, UpAtTheEndDropsTheAttachmentAndAsksAgain) {
  Answering(' ');
  EXPECT_TRUE(Run(Join({Enters(6), Attach("note.txt", "C:\\DOCS\\"), {kUp, "n", kEnter}})));
  EXPECT_TRUE(state.attachment.Empty());
  EXPECT_EQ(Copies().size(), 1u);  // the copy stays until the next packet
}

TEST_F(AttachmentTest, AMissingFileIsToldAndTheQuestionComesAgain) {
  Answering(' ');
  EXPECT_TRUE(Run(Join({Enters(6), Attach("none.txt", "C:\\DOCS"), {"n", kEnter}})));
  EXPECT_NE(ShownWith("I can't find this file... try again!", 14), nullptr);
  EXPECT_TRUE(state.attachment.Empty());
  EXPECT_TRUE(Copies().empty());
}

}  // namespace
}  // namespace tw::test
