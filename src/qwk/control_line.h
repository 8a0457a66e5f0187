#pragma once
// Network control lines in message text: lines that begin with the byte 0x01
// ("\x01MSGID: ...", "\x01PID: ..."), written by mail networks for their own
// use. They belong to the message (Save keeps them) but are not text a user
// reads or quotes.
#include <string_view>

namespace tw {

inline constexpr char kControlLineMark = '\x01';

inline bool IsControlLine(std::string_view line) { return !line.empty() && line.front() == kControlLineMark; }

}  // namespace tw
