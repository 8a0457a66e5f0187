#pragma once
// A conference opened for the reader's commands: the packet written by the
// builder, the conference's index and the message file open in the reader
// state, and a message loaded as the display would load it.
#include <filesystem>
#include <string>
#include <vector>

#include "conference_list_fixture.h"
#include "qwk/index_file.h"
#include "reader/attached_file.h"
#include "reader/goto_search.h"
#include "reader/side_screens.h"
#include "session/reader_state.h"

namespace tw::test {

class ReaderCommandTest : public ConferenceListTest {
 protected:
  // A message of conference 1 with the given fields and text.
  void Add(const std::string& from, const std::string& subject, std::vector<std::string> lines = {"Text"},
           const std::string& to = "ALL") {
    packet::MessageSpec m;
    m.conference = 1;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.lines = std::move(lines);
    m.hasText = true;
    Message(m);
  }

  void OpenConference() {
    if (description.conferences.empty()) Conference(1, "General");
    Open();
    reader.conferenceIndex.emplace(WorkPath() / IndexFileName(1));
    reader.messageFile.emplace(WorkPath() / "messages.dat");
    ASSERT_TRUE(reader.conferenceIndex->IsOpen());
    ASSERT_TRUE(reader.messageFile->IsOpen());
    reader.messageCount = reader.conferenceIndex->EntryCount();
    session.conference.name = "General";
  }

  void Load(int position) {
    reader.messagePosition = position;
    const std::int32_t block = reader.conferenceIndex->BlockNumber(position);
    reader.header = *reader.messageFile->ReadHeader(block);
    reader.messageLines = SplitText(reader.messageFile->ReadText(block, BlockCountOf(reader.header)));
  }

  ReaderState reader;
};

}  // namespace tw::test
