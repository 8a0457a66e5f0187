#pragma once
// The texts of the file services: listing lines, dates and times read from
// text, and names fit to save to.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/clock.h"

namespace tw {

// The 37-character listing line of one file. The year places of its date
// follow the listing's character rule (character 48 + year since 1900 div
// 10, then the last digit), which keeps dates from 2000 on in order.
std::string ListingLine(std::string_view name, std::int64_t size, const DateTime& stamp);
// A listing line as the user sees it: the year places of its date are the
// year's last two digits ("12-13-26" for 2026). Text that is no listing
// line (a directory item) comes back unchanged.
std::string ShownListingLine(std::string_view line);
// Day number of a month-day-year text; -32768 when unreadable.
int DateToDays(std::string_view text);
// Seconds since midnight of an "HH:MM:SS" text.
std::int32_t TimeToSeconds(std::string_view text);
// Whether the name is acceptable as a file name to save to.
bool ValidPath(std::string_view name);

}  // namespace tw
