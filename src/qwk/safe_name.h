#pragma once
// Names made from packet text. Text from a packet never becomes a path: every
// file name built from it (bbsId + ".msg" and ".rep", names of attached files,
// names in "attached.lst" and "attxref.dat") must go through SafeBareName or
// BbsFileName before it reaches the file services, and an empty result must be
// refused. Then it can only name a file in the directory the program chose.
#include <string>
#include <string_view>

namespace tw {

// The bare name of a packet text: the part after the last "\", "/" or ":"
// (so no drive and no directory), without control characters and without the
// wildcards "*" and "?", trailing dots dropped (the file services drop them as
// DOS does), cut to 12 characters. Empty when nothing usable is left; "." and
// ".." alone therefore come out empty.
std::string SafeBareName(std::string_view text);

// The file named after the board: the safe bare form of bbsId cut to 8
// characters, followed by extension (".msg", ".rep"). Empty when bbsId has no
// usable characters.
std::string BbsFileName(std::string_view bbsId, std::string_view extension);

// The name of one of the program's own work files (ownName: "reply.msg",
// "ansi.msg") beside a board's REP message file repMessageName: ownName, or,
// when the board's file would have that very name (compared as DOS names
// are: case and blanks aside), "tw$$$" + ownName, whose base is longer than
// any name BbsFileName makes. The board chooses its identifier; it must not
// choose which of the program's files its replies are written over.
std::string OwnWorkFileName(std::string_view ownName, std::string_view repMessageName);

}  // namespace tw
