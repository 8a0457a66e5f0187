#pragma once
// The bookmark file "tw.bmk": the read flags of every conference slot and the
// place where the user left, kept inside the QWK packet between visits.
//
// Layout: one line (CR LF) per ReadFlags entry from entry 0 to the last
// non-empty one, then the 17-byte BookmarkRecord "*" CR LF, the list position
// field, CR LF, the message position field, CR LF.
//
// Read-flag entries are bit strings of 125 bytes of any value, so one may hold
// CR or LF and would be split when the lines are read back. Such an entry is
// written escaped: CR as 0x10 'r', LF as 0x10 'n', and 0x10 itself as 0x10
// 0x10. An escaped line is always longer than 125 bytes (each escape adds a
// byte and the entry has at least one CR or LF), while a plain entry is 125
// bytes at most, so the reader knows an escaped line by its length alone.
// Entries without CR and LF are written byte for byte, and a file without
// such entries is exactly the plain line layout.
//
// A line holds the first 125 bytes of an entry. The bytes after them (the read
// bits of positions from 998 on) go into a section between the lines and the
// record, written only when one of them has a bit set:
//   "+MORE READ MARKS" CR LF
//   for each such slot, in slot order: the slot number, a blank and the byte
//   count n in decimal, CR LF, then n bytes (the entry's bytes from byte 125
//   on, up to the last one that is not zero), CR LF
//   "+END READ MARKS" CR LF
// The bytes are counted, not escaped. Lines written from entries are never 16
// bytes long, so the first line of the section tells a file that has one.
// With the section, a line is written for every entry: a reader that does not
// know the section finds more lines than entries and loads no flags, which is
// how it treats any bookmark that does not fit. The last 17 bytes of a file
// without a record are the end line, so it is never taken for a record.
//
// Functions take the file services and the work directory as a DOS name
// ending in "\".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.h"

namespace tw {

inline constexpr std::size_t kReadFlagsBytes = 125;  // 1000 bits per slot
inline constexpr std::size_t kBookmarkRecordSize = 17;

// ReadFlags entry 0 is element 0 and is always empty.
using ReadFlags = std::vector<std::string>;

struct BookmarkRecord {
  int listPosition = 0;
  int messagePosition = 0;
};

// A position field: a blank (or "-") and the digits, filled with blanks to
// 5 characters or cut to 5.
std::string PositionField(int position);

// The line of a read-flag entry as stored (without CR LF), and back. Entries
// that are not empty are padded with zero bytes or cut to 125 bytes first, as
// every slot is 125 bytes.
std::string EncodeReadFlagsLine(std::string_view entry);
std::string DecodeReadFlagsLine(std::string_view line);

// The bytes of "tw.bmk" for the read flags and, when given, the record.
std::string BookmarkText(const ReadFlags& readFlags, std::optional<BookmarkRecord> record);

// Writes workDirectory + "tw.bmk" anew: the read-flag lines, then the record
// when one is given (the error trap writes the lines only). Raises the file
// error when it can not be written.
void WriteBookmark(DosFiles& files, std::string_view workDirectory, const ReadFlags& readFlags,
                   std::optional<BookmarkRecord> record);

// Reads workDirectory + "tw.bmk" (call it only when the file exists): returns
// the position it keeps (0 and 0 without a record), cuts the record off the file and
// copies its lines into readFlags from entry 0 on, then appends the bytes of
// the section after the lines to their entries. When the file has more lines
// than readFlags has entries nothing is copied. A section that does not read
// whole is left out and the lines still load. A file shorter than 17 bytes has
// no record and is loaded whole. Raises the file error when the file can not be
// read or cut.
BookmarkRecord ReadBookmark(DosFiles& files, std::string_view workDirectory, ReadFlags& readFlags);

}  // namespace tw
