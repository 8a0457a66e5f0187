#pragma once
// The REP packet's HEADERS.DAT, for a board that sent one with its QWK packet.
#include <string>

#include "app/app.h"

namespace tw {

// The directory inside the work directory that holds it: the packet's own
// HEADERS.DAT keeps its name beside the other files.
inline constexpr std::string_view kRepHeadersDirectory = "tw$$hdr";

// Writes the REP's HEADERS.DAT from the REP message file and the packet's
// HEADERS.DAT; returns its DOS name, or an empty text when the packet came
// without HEADERS.DAT or no reply needs a section. Raises the error of a
// write that fails.
std::string WriteRepHeadersDat(App& app);

}  // namespace tw
