#pragma once
// Index files: 5-byte entries, each the MBF block number of a message's header
// block and a conference byte; the subject sort of a conference index; the
// message list files (".lst") built from an index; the twit match rule.
//
// Functions take the file services and the work directory as a DOS name
// ending in "\"; file names are bare names inside it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>
#include <span>
#include <string>
#include <string_view>

#include "files/dos_files.h"
#include "qwk/mbf.h"
#include "qwk/message_header.h"
#include "qwk/twit_list.h"

namespace tw {

inline constexpr int kIndexEntrySize = 5;
inline constexpr int kListLineWidth = 71;
inline constexpr char kPrivateMark = static_cast<char>(0x9E);
inline constexpr char kTwitMark = static_cast<char>(0xEA);
inline constexpr char kReadMark = static_cast<char>(0xFB);

struct IndexEntry {
  MbfSingle blockNumber{};
  std::uint8_t conferenceByte = '0';

  static IndexEntry ForBlock(std::int64_t block, std::uint8_t conferenceByte = '0') {
    return IndexEntry{BlockNumberToMbf(block), conferenceByte};
  }
  std::array<char, kIndexEntrySize> Bytes() const;
};

// "NNN.ndx": the conference number without sign, padded on the left with
// "0" to three digits; a longer number is kept whole ("1000.ndx"), so that
// conferences 0 and 1000 never share a file.
std::string IndexFileName(std::int64_t conference);
// The list file beside an index: ".lst" in place of the extension.
std::string ListFileName(std::string_view indexName);

// An index file opened for reading entries. Entries are numbered from 1; a
// partial entry at the end does not count. The file is read whole when it is
// opened (five bytes an entry), so walking it entry by entry costs no I/O.
class IndexFile {
 public:
  explicit IndexFile(const std::filesystem::path& hostPath);
  bool IsOpen() const { return open_; }
  std::int64_t EntryCount() const { return entryCount_; }
  // Block number of entry k; 0 for an entry that does not exist, which the
  // reader takes as the end of the conference.
  std::int32_t BlockNumber(std::int64_t k);
  // The conference byte of entry k; 0 when it does not exist.
  std::uint8_t ConferenceByte(std::int64_t k);

 private:
  bool Read(std::int64_t k, std::array<std::uint8_t, kIndexEntrySize>& entry);
  bool open_ = false;
  std::vector<std::uint8_t> bytes_;
  std::int64_t entryCount_ = 0;
};

// Entry count of a host file: its length divided by 5; 0 when it is missing.
std::int64_t IndexEntryCount(const std::filesystem::path& hostPath);

// The 12-character sort key of a Subject field: upper case; characters 4-15
// after "(R)", 5-16 after "RE: ", else 1-12; padded with spaces.
std::string SubjectKey(std::string_view subject);

// What one pass over an index does: sort it in place by subject key, then
// message number, and/or write its list file in the index's final order.
// progress, when set, is called with the number of entries done every
// kIndexProgressStep entries and after the last.
inline constexpr std::int64_t kIndexProgressStep = 64;
struct IndexPass {
  bool sort = false;
  bool list = false;
  std::span<const std::string> twitList;
  std::function<void(std::int64_t)> progress;
};
// Goes once through workDirectory + indexName and its message file, doing
// what pass asks; a header that can not be read (or a message file that can
// not be opened) counts as a header of spaces, which sorts first with number
// 0, and no entry is lost. When sorting, every entry written carries the
// conference byte of the last entry and a partial entry at the end stays.
// Returns the entry count. Raises the file error when the index can not be
// found or a file can not be written.
std::int64_t SortAndListIndex(DosFiles& files, std::string_view workDirectory, std::string_view indexName,
                              std::string_view messageFileName, const IndexPass& pass);

// Sorts workDirectory + indexName in place by subject key, then by message
// number, reading the headers from workDirectory + "messages.dat". Entries
// whose header can not be read sort with a blank key and number 0; none is
// lost. Every entry written carries the conference byte of the last entry.
// Raises the file error when a file can not be found or written.
void SortIndexBySubject(DosFiles& files, std::string_view workDirectory, std::string_view indexName);

// The twit match: in upper case, the Subject contains an entry, or the From
// or the To field equals an entry, both trimmed of spaces and NULs. Entries
// that trim to nothing match nothing.
bool TwitMatch(const MessageHeader& header, std::span<const std::string> twitList);

// Line of a message list file (71 characters, without its line end): a space
// for the read mark, the private mark, the twit mark, a space, the
// message-number field, and 20 characters each of From, To and Subject.
std::string MessageListLine(const MessageHeader& header, bool twit);

// Builds the list file of workDirectory + indexName from the headers in
// workDirectory + messageFileName, one CR LF line per index entry. An entry
// whose header block does not exist gives a line of a blank header. Returns
// the number of lines written. Raises the file error when the index or the
// message file can not be found or the list can not be written.
std::int64_t BuildMessageListFile(DosFiles& files, std::string_view workDirectory, std::string_view indexName,
                                  std::string_view messageFileName, std::span<const std::string> twitList);

}  // namespace tw
