#pragma once
// The tagline file "tarnwick.tag" and the rules around it: reading it whole
// and writing it back whole, which entry the tagline list preselects for the
// TAGTYPE setting, the text a chosen entry gives a reply, and the tagline a
// message carries for the steal-tagline command.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.h"
#include "qwk/message_text.h"

namespace tw {

inline constexpr std::string_view kTaglineFile = "tarnwick.tag";
// kTaglineWidth: a reply's tagline text is exactly this long.
inline constexpr int kTaglineWidth = 58;
// The edit fields for a tagline accept one character more.
inline constexpr int kTaglineFieldWidth = 59;

// The taglines, in file order.
using TaglineList = std::vector<std::string>;

// Reads the tagline file whole (found through the file services, normally
// the bare name in the current directory). nullopt when it does not exist;
// an empty list when it is empty. A file that exists but cannot be read
// raises its error.
std::optional<TaglineList> LoadTaglines(DosFiles& files, std::string_view name = kTaglineFile);

// Writes the list back as the file's whole contents: the entries up to the
// last non-empty one, each ended by carriage return and line feed. A failure
// raises its error and leaves the old file as it was.
void SaveTaglines(DosFiles& files, std::span<const std::string> list,
                  std::string_view name = kTaglineFile);

// Adds one line at the end of the tagline file, creating the file when it
// is missing; the lines already there stay byte for byte. When the last line
// has no line end it gets one first, and a final end-of-file mark or zero
// padding is cut, so the text always becomes a line of its own. A failure
// raises its error.
void AppendTagline(DosFiles& files, std::string_view text, std::string_view name = kTaglineFile);

// The TAGTYPE setting: its first four characters "NONE" or "RAND", its first
// three "SEQ"; anything else keeps the entry of the previous reply. Letter
// case does not matter.
enum class TagType { Sticky, Sequential, Random, None };
TagType ParseTagType(std::string_view setting);

// Draws a whole number from 1 to count (count >= 1).
using TaglineDraw = std::function<int(int count)>;
// A draw from a pseudo-random generator started from seed (the chooser seeds
// it from the clock).
TaglineDraw SeededTaglineDraw(std::uint64_t seed);

// The taglineIndex for the next showing of the list: Random draws an entry
// (no draw when the list is empty), Sequential moves to the next entry and
// after the last (or from beyond it) starts again at entry 1, Sticky and None
// keep the index.
int PreselectTagline(TagType type, int taglineIndex, int taglineCount, const TaglineDraw& draw);

// The entry the list highlights for an index: the index itself, entry 1 when
// it is 0 or beyond the last entry, 0 when the list is empty.
int HighlightedTagline(int taglineIndex, int taglineCount);

// TaglineText for a chosen entry: padded with spaces or cut to exactly
// kTaglineWidth characters.
std::string TaglineText(std::string_view entry);

// The tagline the steal command offers for a message's lines, cut to
// kTaglineWidth: the line after the first line holding "---" among the last
// six, trimmed; for a "■ MegaMail" line the text after its first ":";
// otherwise with up to two leading marks ("■", else "*") and what stands
// before them taken off. Empty when the message shows no tagline.
std::string StolenTagline(const MessageText& messageLines);

}  // namespace tw
