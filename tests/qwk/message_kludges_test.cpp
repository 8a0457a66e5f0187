#include "qwk/message_kludges.h"
#include "message_lines.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

MessageHeader Header(std::string to, std::string from, std::string subject) {
  MessageHeader h;
  h.to = PadField(to, kNameWidth);
  h.from = PadField(from, kNameWidth);
  h.subject = PadField(subject, kNameWidth);
  return h;
}

const MessageHeader kLong = Header("JOHN DOE", "Dave Long-Name-That-Is-Over-Twenty-Five-Chars",
                                   "Re: A subject that is definitely longer than 25 characters");

TEST(MessageKludgesTest, QwkeLinesAndAtKludgesAreTakenOffTheTop) {
  MessageText lines{"From: Dave Long-Name-That-Is-Over-Twenty-Five-Chars",
                    "Subject: Re: A subject that is definitely longer than 25 characters",
                    "",
                    "@MSGID: <3.d3a3c0e1@enigma-bbs>",
                    "\x01PID: Enigma",
                    "@TZ: 1000",
                    "Hello John,",
                    "@MSGID: not at the top any more"};

  const TopKludges found = TakeTopKludges(lines, kLong);

  EXPECT_TRUE(found.qwke);
  EXPECT_EQ(found.fields.from, "Dave Long-Name-That-Is-Over-Twenty-Five-Chars");
  EXPECT_EQ(found.fields.subject, "Re: A subject that is definitely longer than 25 characters");
  EXPECT_EQ(found.fields.to, "");
  EXPECT_EQ(found.fields.messageId, "<3.d3a3c0e1@enigma-bbs>");
  EXPECT_EQ(found.fields.timeZone, "1000");
  EXPECT_EQ(found.hidden.size(), 5u);
  // The control line stays: the screen and the quoting pass it over anyway.
  EXPECT_EQ(LinesOf(lines),
            (std::vector<std::string>{"\x01PID: Enigma", "Hello John,", "@MSGID: not at the top any more"}));
}

TEST(MessageKludgesTest, TextThatOnlyLooksLikeKludgesStays) {
  const std::vector<std::vector<std::string>> texts = {
      // A subject line that does not go on from the header's subject.
      {"Subject: something else entirely, and long", "Body"},
      // A To line that the header holds whole: no board writes it as QWKE.
      {"To: JOHN DOE", "Body"},
      // An @ line that is no kludge of a board.
      {"@FRED: thanks for the file", "Body"},
      // A blank line that follows no QWKE line.
      {"", "Body"},
      // Kludge-looking lines after the text has started.
      {"Body", "@MSGID: <1@x>"},
      {},
  };
  for (const std::vector<std::string>& text : texts) {
    MessageText lines(text);
    const TopKludges found = TakeTopKludges(lines, kLong);
    EXPECT_TRUE(found.hidden.empty()) << (text.empty() ? "" : text[0]);
    EXPECT_FALSE(found.qwke);
    EXPECT_EQ(LinesOf(lines), text);
  }
}

TEST(MessageKludgesTest, Utf8MarksAtTheTop) {
  EXPECT_TRUE(MarkedUtf8(MessageText{"\x01" "CHRS: UTF-8 4", "Gr\xC3\xBC\xC3\x9F" "e"}));
  EXPECT_TRUE(MarkedUtf8(MessageText{"@MSGID: <1@x>", "\x01" "chrs: utf-8 4", "text"}));
  EXPECT_FALSE(MarkedUtf8(MessageText{"\x01" "CHRS: CP437 2", "text"}));
  EXPECT_FALSE(MarkedUtf8(MessageText{"text", "\x01" "CHRS: UTF-8 4"}));
  MessageText atChrs{"@CHRS: UTF-8 4", "text"};
  EXPECT_TRUE(TakeTopKludges(atChrs, kLong).fields.utf8);
}

TEST(MessageKludgesTest, Utf8ConvertsToCodePage437WithOneStandInPerMissingCharacter) {
  const std::string missing(1, kMissingCharacter);
  const struct {
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"Caf\xC3\xA9 na\xC3\xAFve \xC3\x9C" "ber", "Caf\x82 na\x8Bve \x9A" "ber"},
      {"5 \xE2\x82\xAC", "5 " + missing},                            // the euro sign
      {"\xD0\xBF\xD1\x80\xD0\xB8", missing + missing + missing},     // three Cyrillic letters
      {"\xCE\xB1\xC3\x9F \xE2\x88\x9E \xC2\xBD", "\xE0\xE1 \xEC \xAB"},  // alpha, sharp s, infinity, one half
      {"\xE2\x94\x80\xE2\x95\x90", "\xC4\xCD"},                      // box drawing
      {"\xF0\x9F\x98\x80!", missing + "!"},                          // a four-byte character
      {"a\xC3", "a" + missing},                                      // cut short
      {"\xC0\xAF" "x", missing + missing + "x"},                     // overlong
      {"\x01" "CHRS", "\x01" "CHRS"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8TextToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace tw
