/*
 * Tests the HEADERS.DAT parser, which splits text into sections opened by a bracketed hex offset
 * and looks them up with Find. It also checks that Merge overlays a section on a header and that
 * HeadersDatSection writes text Parse reads back.
 */
#include "qwk/headers_dat.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(HeadersDatTest, SectionsAreFoundByTheHeadersByteOffset) {
  // Both "Key: value" and "key = value" are accepted, keys in any case, with CRLF or bare LF
  // endings. Blanks after the separator are dropped, and a value keeps any later colons and its
  // full length.
  const HeadersDat dat = HeadersDat::Parse(
      "[80]\r\n"
      "Utf8:   true\r\n"
      "Conference: 2003\r\n"
      "Message-ID: <1.2003@vert>\r\n"
      "WhenWritten:  20261214081500-0800 1e0\r\n"
      "To: All\r\n"
      "From: Dave Long-Name-That-Is-Over-Twenty-Five-Chars\r\n"
      "Subject: A subject: with a colon, longer than 25 characters\r\n"
      "\r\n"
      "[1f80]\n"
      "subject = Second one\n"
      "In-Reply-To = <1.2003@vert>\n");

  ASSERT_EQ(dat.size(), 2u);
  // The section headed [80] is the one found, so HeaderOffset(2) equals 0x80.
  const ExtendedHeader* first = dat.Find(HeaderOffset(2));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->utf8);
  EXPECT_EQ(first->conference, 2003);
  EXPECT_EQ(first->messageId, "<1.2003@vert>");
  EXPECT_EQ(first->whenWritten, "20261214081500-0800 1e0");
  EXPECT_EQ(first->to, "All");
  EXPECT_EQ(first->from, "Dave Long-Name-That-Is-Over-Twenty-Five-Chars");
  EXPECT_EQ(first->subject, "A subject: with a colon, longer than 25 characters");
  const ExtendedHeader* second = dat.Find(0x1f80);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->subject, "Second one");
  EXPECT_EQ(second->inReplyTo, "<1.2003@vert>");
  EXPECT_FALSE(second->utf8);
  EXPECT_EQ(dat.Find(0x100), nullptr);
}

// Lines before the first section are ignored, as are a header that is not hex or lacks its closing
// bracket and a line with no separator. A bracketed value inside a section does not open a new
// one, and a last line with no line end is still read.
TEST(HeadersDatTest, DamagedTextReadsWhatItCan) {
  struct Case {
    const char* text;
    std::int64_t offset;
    const char* subject;  // nullptr: no section there
  } cases[] = {
      {"Subject: before any section\r\n[80]\r\nSubject: ok\r\n", 0x80, "ok"},
      {"[zz]\r\nSubject: not a number\r\n", 0, nullptr},
      {"[80\r\nSubject: no bracket\r\n", 0x80, nullptr},
      {"[80]\r\nno separator here\r\nSubject:\r\n", 0x80, ""},
      {"", 0x80, nullptr},
      {"[80]\r\nSubject: [PATCH] brackets in a value\r\n[100]\r\nSubject: next\r\n", 0x80,
       "[PATCH] brackets in a value"},
      {"[80]\r\nSubject: first\r\n[100]\r\nSubject: next", 0x100, "next"},
  };
  for (const Case& c : cases) {
    const HeadersDat dat = HeadersDat::Parse(c.text);
    const ExtendedHeader* found = dat.Find(c.offset);
    if (!c.subject) {
      EXPECT_EQ(found, nullptr) << c.text;
    } else {
      ASSERT_NE(found, nullptr) << c.text;
      EXPECT_EQ(found->subject, c.subject) << c.text;
    }
  }
}

TEST(HeadersDatTest, MergedFieldsTakeThePlaceOfThoseGiven) {
  ExtendedHeader base;
  base.from = "From the QWKE line";
  base.subject = "Subject from the QWKE line";
  ExtendedHeader section;
  section.subject = "Subject from HEADERS.DAT";
  section.utf8 = true;

  // Merge replaces only the fields the section sets, so from keeps its value while subject and
  // utf8 change.
  base.Merge(section);

  EXPECT_EQ(base.from, "From the QWKE line");
  EXPECT_EQ(base.subject, "Subject from HEADERS.DAT");
  EXPECT_TRUE(base.utf8);
}

TEST(HeadersDatTest, ASectionReadsBackAsWritten) {
  ExtendedHeader fields;
  fields.to = "Dave Long-Name-That-Is-Over-Twenty-Five-Chars";
  fields.subject = "Re: A subject that is definitely longer than 25 characters";
  fields.inReplyTo = "<3.d3a3c0e1@enigma-bbs>";

  // Only set fields are written, each as "Key: value" with CRLF, under the hex offset in brackets
  // and closed by an empty line.
  const std::string section = HeadersDatSection(0x280, fields);

  EXPECT_EQ(section,
            "[280]\r\nTo: Dave Long-Name-That-Is-Over-Twenty-Five-Chars\r\n"
            "Subject: Re: A subject that is definitely longer than 25 characters\r\n"
            "In-Reply-To: <3.d3a3c0e1@enigma-bbs>\r\n\r\n");
  const HeadersDat dat = HeadersDat::Parse(section);
  const ExtendedHeader* back = dat.Find(0x280);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->to, fields.to);
  EXPECT_EQ(back->subject, fields.subject);
  EXPECT_EQ(back->inReplyTo, fields.inReplyTo);
}

}  // namespace
}  // namespace tw
