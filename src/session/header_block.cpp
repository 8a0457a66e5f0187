#include "session/header_block.h"

#include <cstdint>
#include <string_view>

#include "text/strings.h"
#include "qwk/message_header.h"

namespace tw {

namespace {

constexpr int kRuleWidth = 77;

// Builds the lines of the header block with tab stops: a tab to a column the
// line has already passed goes to that column of a new line.
class BlockWriter {
 public:
  void Tab(int column) {
    if (static_cast<int>(line_.size()) + 1 > column) NewLine();
    line_.resize(static_cast<std::size_t>(column - 1), ' ');
  }
  void Text(std::string_view text) { line_ += text; }
  // Numbers go out with a space before and after them.
  void Number(std::int64_t value) { line_ += " " + std::to_string(value) + " "; }
  void NewLine() {
    lines_.push_back(line_);
    line_.clear();
  }
  std::vector<std::string> Finish() {
    NewLine();
    return std::move(lines_);
  }

 private:
  std::string line_;
  std::vector<std::string> lines_;
};

// A name or subject as the block shows it: the field's 25 columns, or the
// whole of a longer value (what follows it on the line moves to a line of
// its own when it does not fit).
std::string WholeField(const std::string& value) {
  return value.size() > kNameWidth ? value : PadField(value, kNameWidth);
}

int DigitCount(std::int64_t value) { return static_cast<int>(std::to_string(value).size()); }

}  // namespace

std::vector<std::string> HeaderBlockLines(const PacketContext& ctx, const ReaderState& reader) {
  const MessageHeader& h = reader.header;
  const int digits = DigitCount(reader.messagePosition);
  const std::string reference =
      ReadNumberField(h.referenceNumber) == 0 ? std::string("NONE") : TrimText(h.referenceNumber);
  // A reply's number field holds its conference number; the block says
  // "N/A" there, as the message screen does.
  const std::string number = ctx.packet.conference.IsReplies() ? std::string("N/A") : h.messageNumber;
  BlockWriter w;
  w.Text(std::string(kRuleWidth, '='));
  w.NewLine();
  w.Tab(2), w.Text("BBS Name: "), w.Tab(12), w.Text(ctx.packet.data.control.controlLines[0]);
  w.NewLine();
  w.Tab(2), w.Text("To      :"), w.Tab(12), w.Text(WholeField(reader.WholeTo()));
  w.Tab(42), w.Text("Msg. #   :"), w.Tab(53), w.Text(PadField(number, kMessageNumberWidth));
  w.Tab(67), w.Number(reader.messagePosition), w.Tab(68 + digits + 1), w.Text("of");
  w.Tab(70 + digits + 1), w.Number(reader.messageCount);
  w.NewLine();
  w.Tab(2), w.Text("From    :"), w.Tab(12), w.Text(WholeField(reader.WholeFrom()));
  w.Tab(42), w.Text("Refer to :"), w.Tab(53), w.Text(reference);
  w.NewLine();
  w.Tab(2), w.Text("Subject :"), w.Tab(12), w.Text(WholeField(reader.WholeSubject()));
  w.Tab(42), w.Text("Date     :"), w.Tab(53), w.Text(PadField(h.date, kDateWidth));
  w.Text("  ("), w.Text(PadField(h.time, kTimeWidth)), w.Text(")");
  w.NewLine();
  w.Tab(2), w.Text("Conf. # :"), w.Tab(11), w.Number(h.conferenceNumber), w.Text("- ");
  w.Text(ctx.packet.conference.name);
  w.Tab(42), w.Text("Status   :"), w.Tab(53), w.Text(reader.statusText);
  w.NewLine();
  w.Text(std::string(kRuleWidth, '-'));
  return w.Finish();
}

}  // namespace tw
