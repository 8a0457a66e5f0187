// Macro words in a reply line replaced by the values of the message being
// written: each word, several and repeated words, the order the words are
// tried in, letter case, values that hold macro words, empty values and code
// page 437 bytes; and the values taken from the reply's header and the
// packet's control data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "reply/header_macros.h"

namespace tw::test {
namespace {

const MacroValues kValues{"12-14-26", "02:46", "ALPHA BETA", "GAMMA DELTA", "Re: Lunch", " 12", "General",
                          "Harbour Light"};

// kValues with one value changed.
MacroValues With(std::string MacroValues::*value, std::string text) {
  MacroValues values = kValues;
  values.*value = std::move(text);
  return values;
}

struct Case {
  const char* name;
  std::string line;
  std::string want;
  MacroValues values = kValues;
};

class ExpandMacrosTable : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandMacrosTable, ReplacesWords) {
  const Case& c = GetParam();
  EXPECT_EQ(ExpandMacros(c.line, c.values), c.want);
}

const MacroValues kEmpty{};
const MacroValues kSelfNaming{"#DATE#", "#TIME#", "#TO#", "#FROM#", "#SUBJECT#", "#CONFNO#", "#CONFNAME#",
                              "#BBSNAME#"};

INSTANTIATE_TEST_SUITE_P(
    Table, ExpandMacrosTable,
    ::testing::Values(
        // Each word alone.
        Case{"Date", "#DATE#", "12-14-26"}, Case{"Time", "#TIME#", "02:46"}, Case{"To", "#TO#", "ALPHA BETA"},
        Case{"From", "#FROM#", "GAMMA DELTA"}, Case{"Subject", "#SUBJECT#", "Re: Lunch"},
        Case{"ConfNo", "#CONFNO#", " 12"}, Case{"ConfName", "#CONFNAME#", "General"},
        Case{"BbsName", "#BBSNAME#", "Harbour Light"},
        // Several words in one line, at its start, inside it and at its end.
        Case{"DateWordTime", "#DATE# at #TIME#", "12-14-26 at 02:46"},
        Case{"AllEightBackwards", "#BBSNAME#|#CONFNAME#|#CONFNO#|#SUBJECT#|#FROM#|#TO#|#TIME#|#DATE#",
             "Harbour Light|General| 12|Re: Lunch|GAMMA DELTA|ALPHA BETA|02:46|12-14-26"},
        Case{"WordAtStart", "#TO#, thanks for the note.", "ALPHA BETA, thanks for the note."},
        Case{"WordAtEnd", "Regards from #FROM#", "Regards from GAMMA DELTA"},
        Case{"WordsTouching", "#DATE##TIME#", "12-14-26" "02:46"},
        Case{"ConfNoInText", "Conference#CONFNO#: #CONFNAME#", "Conference 12: General"},
        // Repeated words: every occurrence is replaced.
        Case{"ToThreeTimes", "#TO# and #TO# and #TO#", "ALPHA BETA and ALPHA BETA and ALPHA BETA"},
        Case{"RepeatedMixed", "#TIME# #DATE# #TIME# #DATE#", "02:46 12-14-26 02:46 12-14-26"},
        // Words sharing a "#": the earlier word of the order wins, wherever it stands.
        Case{"DateBeforeTo", "#TO#DATE#", "#TO" "12-14-26"},
        Case{"ToBeforeSubject", "#SUBJECT#TO#", "#SUBJECT" "ALPHA BETA"},
        // Upper case only, matched exactly.
        Case{"LowerCaseKept", "#date# #to# #subject#", "#date# #to# #subject#"},
        Case{"MixedCaseKept", "#Date# #To# #BbsName#", "#Date# #To# #BbsName#"},
        Case{"BrokenWordsKept", "#DATE DATE# # TO # #CONF NO# ##", "#DATE DATE# # TO # #CONF NO# ##"},
        Case{"UpperNextToLower", "#to##TO#", "#to#" "ALPHA BETA"},
        // Values that hold macro words are put in as they are and never searched again.
        Case{"SubjectNamingItself", "Re #SUBJECT#", "Re #SUBJECT#", With(&MacroValues::subject, "#SUBJECT#")},
        Case{"SubjectNamingItselfTwice", "#SUBJECT# #SUBJECT#", "#SUBJECT##SUBJECT# #SUBJECT##SUBJECT#",
             With(&MacroValues::subject, "#SUBJECT##SUBJECT#")},
        Case{"SubjectNamingEarlierWord", "#SUBJECT# / #TO#", "#TO# / ALPHA BETA",
             With(&MacroValues::subject, "#TO#")},
        Case{"AddresseeNamingLaterWord", "#TO#", "#SUBJECT#", With(&MacroValues::to, "#SUBJECT#")},
        Case{"ValueEndingInHash", "#SUBJECT##", "#DATE#", With(&MacroValues::subject, "#DATE")},
        Case{"ValueStartingWord", "#SUBJECT#O#", "#TO#", With(&MacroValues::subject, "#T")},
        Case{"EveryValueNamesItsWord", "#DATE# #TIME# #TO# #FROM# #SUBJECT# #CONFNO# #CONFNAME# #BBSNAME#",
             "#DATE# #TIME# #TO# #FROM# #SUBJECT# #CONFNO# #CONFNAME# #BBSNAME#", kSelfNaming},
        // Empty values remove the word; written text that then meets forms a word.
        Case{"EmptyValues", "[#TO#][#SUBJECT#][#CONFNO#]", "[][][]", kEmpty},
        Case{"OnlyAnEmptyValue", "#BBSNAME#", "", kEmpty},
        Case{"EmptyValueJoinsWrittenText", "#SUB#TO#JECT#", "Re: Lunch", With(&MacroValues::to, "")},
        // Lines without a macro word stay as they are.
        Case{"EmptyLine", "", ""}, Case{"PlainText", "Hello, world.", "Hello, world."},
        Case{"HashesOnly", "# ## ### #", "# ## ### #"},
        Case{"NearMisses", "#DATES# #TOO# #FROMAGE#", "#DATES# #TOO# #FROMAGE#"},
        // Code page 437 bytes above 127 in the line and in the values are left alone.
        Case{"BoxDrawingKept", "\xC9\xCD\xBB \xB3 \xC8\xCD\xBC", "\xC9\xCD\xBB \xB3 \xC8\xCD\xBC"},
        Case{"WordBetweenHighBytes", "\xFE#TO#\xFE \xB3#DATE#\xB3",
             "\xFE" "ALPHA BETA\xFE \xB3" "12-14-26\xB3"},
        Case{"HighBytesInValue", "#SUBJECT#\xAF", "Caf\x82 \x9B\xAF",
             With(&MacroValues::subject, "Caf\x82 \x9B")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpandMacros, ManyWordsWhoseValueHoldsTheWordTwice) {
  std::string line;
  std::string want;
  for (int i = 0; i < 1000; ++i) {
    line += "#TO#";
    want += "#TO##TO#";
  }
  EXPECT_EQ(ExpandMacros(line, With(&MacroValues::to, "#TO##TO#")), want);
}

MessageHeader ComposingHeader() {
  MessageHeader header;
  header.to = PadField("SOMEONE ELSE", kNameWidth);
  // The addressee being composed, as the form leaves it in the From field.
  header.from = std::string("  ALPHA BETA\0\0", 14) + std::string(11, ' ');
  header.subject = PadField(" Re: Lunch", kNameWidth);
  header.conferenceNumber = 12;
  return header;
}

ControlData Control() {
  ControlData control;
  control.controlLines[0] = "  Harbour Light  ";
  control.controlLines[6] = std::string("GAMMA DELTA\0 ", 13);
  return control;
}

TEST(MacroValuesOf, TakesTrimmedFieldsOfTheReplyAndThePacket) {
  const MacroValues values =
      MacroValuesOf(ComposingHeader(), Control(), "General      ", DateTime{2026, 12, 14, 2, 46, 30});
  EXPECT_EQ(values.date, "12-14-26");
  EXPECT_EQ(values.time, "02:46");
  EXPECT_EQ(values.to, "ALPHA BETA");
  EXPECT_EQ(values.from, "GAMMA DELTA");
  EXPECT_EQ(values.subject, "Re: Lunch");
  EXPECT_EQ(values.conferenceNumber, " 12");
  EXPECT_EQ(values.conferenceName, "General");
  EXPECT_EQ(values.bbsName, "Harbour Light");
}

TEST(MacroValuesOf, DateAndTimeKeepTheirWidths) {
  struct TimeCase {
    DateTime now;
    const char* date;
    const char* time;
  };
  for (const TimeCase& c : {TimeCase{{2005, 1, 2, 23, 5, 0}, "01-02-05", "23:05"},
                            TimeCase{{2000, 10, 31, 0, 0, 59}, "10-31-00", "00:00"},
                            TimeCase{{1999, 7, 9, 12, 30, 0}, "07-09-99", "12:30"}}) {
    const MacroValues values = MacroValuesOf(ComposingHeader(), Control(), "", c.now);
    EXPECT_EQ(values.date, c.date);
    EXPECT_EQ(values.time, c.time);
  }
}

TEST(MacroValuesOf, ConferenceNumberFollowsOneSpace) {
  using NumberCase = std::pair<std::uint16_t, const char*>;
  for (const auto& [number, want] : {NumberCase{0, " 0"}, NumberCase{7, " 7"}, NumberCase{65535, " 65535"}}) {
    MessageHeader header = ComposingHeader();
    header.conferenceNumber = number;
    EXPECT_EQ(MacroValuesOf(header, Control(), "", DateTime{}).conferenceNumber, want);
  }
}

TEST(MacroValuesOf, SubjectHoldingItsOwnWordExpandsOnce) {
  MessageHeader header = ComposingHeader();
  header.subject = PadField("#SUBJECT#", kNameWidth);
  const MacroValues values =
      MacroValuesOf(header, Control(), "General      ", DateTime{2026, 12, 14, 2, 46, 0});
  EXPECT_EQ(ExpandMacros("Subject: #SUBJECT# to #TO# in#CONFNO#", values),
            "Subject: #SUBJECT# to ALPHA BETA in 12");
}

}  // namespace
}  // namespace tw::test
