#pragma once
// HEADERS.DAT of a REP packet, for a board that sent one with its QWK
// packet: a section for each reply, keyed by the byte offset of its header
// in the REP message file, with its whole To and Subject (which the reply's
// QWKE lines carry) and In-Reply-To, the Message-ID of the message it
// answers as the packet's HEADERS.DAT (or that message's @MSGID kludge)
// gives it.
#include <filesystem>
#include <string>

#include "qwk/headers_dat.h"

namespace tw {

// The text of the REP's HEADERS.DAT; empty when no reply has anything to say
// beyond its 128-byte header. A reply answers the message of messagesDat
// whose conference and message number are the reply's conference and
// reference number.
std::string RepHeadersDatText(const std::filesystem::path& repMessageFile, const std::filesystem::path& messagesDat,
                              const HeadersDat& packetHeaders);

}  // namespace tw
