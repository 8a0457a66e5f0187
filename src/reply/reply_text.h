#pragma once
// The text of a reply: the lines prepared in "reply.msg" before the editor
// runs (the quoted message, or a stored reply to edit) and the reply text
// made from the edited lines (tear line and tagline line appended, each line
// ended by the QWK line terminator). Pure functions: no files, no screen.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "session/reader_state.h"

namespace tw {

// The QWK line terminator that ends every line of ReplyText.
inline constexpr char kQwkLineEnd = '\xE3';
// Quoted lines are cut to this length (and GAP box lines padded to it).
inline constexpr std::size_t kQuoteWidth = 72;

// The quoting styles, chosen by the first three characters of QUOTETYPE.
enum class QuoteStyle { All, None, Paragraph, First, Gap };
QuoteStyle QuoteStyleOf(std::string_view quoteType);

// The first initial of the name and the character after its first space
// (the first character again when there is no space). The name is padded to
// 25 characters first, so a one-word name gives a space as second initial.
std::string QuoteInitials(std::string_view quoteName);

// The name shown in the PAR and GAP styles: the name in lower case, trimmed;
// "sysop" becomes the sysop line of control.dat up to its first comma; then
// each letter that begins the text or follows a space is capitalised and
// spaces and zero bytes are trimmed at both ends.
std::string QuoteDisplayName(std::string_view quoteName, std::string_view sysopLine);

struct QuoteOptions {
  QuoteStyle style = QuoteStyle::All;
  std::string quoteChar = ">";  // QUOTECHAR
  std::string initials;         // used by ALL and FIR
  std::string displayName;      // used by PAR and GAP
};

// The message lines quoted in one pass of the given style; control lines
// (those that begin with 0x01) are left out.
std::vector<std::string> QuoteMessageLines(const MessageText& messageLines,
                                           const QuoteOptions& options);

// The GAP box borders, 76 characters of CP437 box bytes.
std::string GapTopBorder(std::string_view displayName);
std::string GapBottomBorder();

// What a quoted reply is made of besides the message on screen.
struct QuotedReplySource {
  std::string quoteName;  // the addressee as the form showed it
  std::string routeFlag;  // RouteFlag: "YES" or "NO"
  std::string sysopLine;  // line 4 of control.dat
  // The header block of the message on screen, written when HDRINREPLY is on.
  std::vector<std::string> headerBlock;
};

// The lines of "reply.msg" for a quoted reply: the route line and an empty
// line (route on and a route line captured), the header block and an empty
// line (HDRINREPLY on), then the message lines quoted by QUOTETYPE.
std::vector<std::string> QuotedReplyLines(const ReaderState& reader, const Settings& settings,
                                          const QuotedReplySource& source);

// The same lines for an editor that gets UTF-8 when the message came in
// UTF-8 (reader.utf8Lines): every line in UTF-8, the quoted ones made from
// the message's own characters, so those code page 437 lacks reach the
// editor. Quoted lines are cut by bytes, never inside a character. nullopt
// for the GAP style, whose box stays in code page 437.
std::optional<std::vector<std::string>> QuotedReplyLinesUtf8(const ReaderState& reader, const Settings& settings,
                                                             const QuotedReplySource& source);

// The lines of "reply.msg" for an edited reply: the stored text without its
// old tear line and tagline line.
std::vector<std::string> EditedReplyLines(const MessageText& messageLines);


// " * Tarnwick v1.0 * " + tagline.
std::string TaglineLine(std::string_view tagline);

// The lines of "reply.msg" as the editor left it, ended by CR LF, CR or LF.
// Only a Ctrl-Z (0x1A) that is the file's very last byte is an end mark and
// dropped; one anywhere else is text, and the text after it is kept.
std::vector<std::string> SplitReplyLines(std::string_view bytes);

// Expands the macros of one line; an empty one leaves lines as they are.
using LineExpander = std::function<std::string(std::string_view)>;

// ReplyText made from the edited lines of "reply.msg": each line (expanded)
// followed by 0xE3. A "---" line followed by a line whose first 8 characters
// hold "\xFE TLX v" ends the text there, and that line's tagline replaces
// taglineText. Then "---" and the tagline line (tagline expanded) are added.
std::string ReplyTextFromLines(const std::vector<std::string>& lines, std::string taglineText,
                               const LineExpander& expand = {});

}  // namespace tw
