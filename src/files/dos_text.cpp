// The pure text functions of the file services: the listing line, the date
// and time texts read back as numbers, and the check of a typed file name.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/dos_text.h"

namespace tw {

namespace {

void AppendTwoDigits(std::string& out, int value) {
  value = std::clamp(value, 0, 99);
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The 8 places of the size: bytes up to 99,999,999; above that kilobytes
// (rounded up) with "K"; should that not fit in 7 digits (10 GB and more),
// megabytes "M", then gigabytes "G" (capped at 9999999G).
std::string SizeField(std::int64_t size) {
  if (size < 0) size = 0;
  std::string digits;
  if (size <= 99'999'999) {
    digits = std::to_string(size);
  } else {
    static constexpr char kUnits[] = {'K', 'M', 'G'};
    std::int64_t value = size;
    for (char unit : kUnits) {
      value = (value + 1023) / 1024;
      if (value <= 9'999'999 || unit == 'G') {
        digits = std::to_string(std::min<std::int64_t>(value, 9'999'999)) + unit;
        break;
      }
    }
  }
  return std::string(8 - digits.size(), ' ') + digits;
}

}  // namespace

// Fields out of their ranges are clamped so the line is always 37 characters:
// month, day, hour and minute to two digits (0-99, 0-23, 0-59), the year to
// 1900-3979, whose places stay single characters (codes 48-255) under the
// year-character rule that continues past 2027.
std::string ListingLine(std::string_view name, std::int64_t size, const DateTime& stamp) {
  std::string line(name.substr(0, 13));
  line.resize(13, ' ');
  line += SizeField(size);
  line += ' ';
  AppendTwoDigits(line, stamp.month);
  line += '-';
  AppendTwoDigits(line, stamp.day);
  line += '-';
  int y = std::clamp(stamp.year - 1900, 0, 2079);
  line += static_cast<char>(48 + y / 10);
  line += static_cast<char>(48 + y % 10);
  line += ' ';
  int hour = std::clamp(stamp.hour, 0, 23);
  int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  AppendTwoDigits(line, hour12);
  line += ':';
  AppendTwoDigits(line, std::clamp(stamp.minute, 0, 59));
  line += hour < 12 ? 'a' : 'p';
  return line;
}

std::string ShownListingLine(std::string_view line) {
  constexpr std::size_t kMonthDash = 24, kYearDash = 27, kYearPlace = 28;
  std::string shown(line);
  if (shown.size() < kYearPlace + 2 || shown[kMonthDash] != '-' || shown[kYearDash] != '-') return shown;
  const int tens = static_cast<unsigned char>(shown[kYearPlace]) - 48;
  const int units = static_cast<unsigned char>(shown[kYearPlace + 1]) - 48;
  if (tens < 0 || units < 0 || units > 9) return shown;
  const int year = (tens * 10 + units) % 100;
  shown[kYearPlace] = static_cast<char>('0' + year / 10);
  shown[kYearPlace + 1] = static_cast<char>('0' + year % 10);
  return shown;
}

namespace {

// Reads the digit places of a date or time text without ever reading past it.
class PlaceReader {
 public:
  explicit PlaceReader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }

  // The date rule: a "/" or "-" before the place is skipped, then a ".".
  std::optional<int> DatePlace() {
    auto c = Next();
    if (c && (*c == '/' || *c == '-')) c = Next();
    if (c && *c == '.') c = Next();
    if (!c) return std::nullopt;
    return static_cast<int>(static_cast<unsigned char>(*c)) - 48;
  }
  // The time rule: a ":" before the place is skipped.
  std::optional<int> TimePlace() {
    auto c = Next();
    if (c && *c == ':') c = Next();
    if (!c) return std::nullopt;
    return static_cast<int>(static_cast<unsigned char>(*c)) - 48;
  }

 private:
  std::optional<char> Next() {
    if (pos_ >= text_.size()) return std::nullopt;
    return text_[pos_++];
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

constexpr int kUnreadableDate = -32768;

}  // namespace

// A text that ends before its year (or in the middle of a four-digit year) is
// unreadable: -32768. So is a negative month (characters below "0"), which has
// no days-before value; month 0 counts no days before it.
int DateToDays(std::string_view text) {
  PlaceReader r(text);
  auto pair = [&r]() -> std::optional<int> {
    auto a = r.DatePlace();
    if (!a) return std::nullopt;
    auto b = r.DatePlace();
    if (!b) return std::nullopt;
    return 10 * *a + *b;
  };
  auto month = pair();
  if (!month || *month > 12 || *month < 0) return kUnreadableDate;
  auto day = pair();
  if (!day || *day > 31) return kUnreadableDate;
  auto year = pair();
  if (!year) return kUnreadableDate;
  int y = *year;
  if (!r.AtEnd()) {
    auto z = pair();
    if (!z) return kUnreadableDate;
    y = 100 * y + *z - 1900;
  }
  if (y < 0) return kUnreadableDate;
  static constexpr int kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int leapDays = y >= 80 ? (y - 77) / 4 : (y - 80) / 4;  // C++ division truncates towards zero
  int result = (y - 80) * 365 + leapDays + kDaysBefore[*month] + *day;
  if ((y % 4 == 0 || y % 100 == 0) && *month > 2) ++result;
  return result;
}

// A place beyond the end of the text reads as 0, so a short text never reads
// outside itself: "12:30" gives 45000 (12:30:00), "" gives 0.
std::int32_t TimeToSeconds(std::string_view text) {
  PlaceReader r(text);
  auto pair = [&r]() {
    int a = r.TimePlace().value_or(0);
    int b = r.TimePlace().value_or(0);
    return 10 * a + b;
  };
  std::int32_t hours = pair();
  std::int32_t minutes = pair();
  std::int32_t seconds = pair();
  return hours * 3600 + minutes * 60 + seconds;
}

bool ValidPath(std::string_view name) {
  // From 1 to 64 characters.
  if (name.empty() || name.size() > 64) return false;
  constexpr std::string_view kForbidden = "\"/[]*?|<>+=;,";
  bool seenDot = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // No control characters, blanks or characters DOS forbids in a name.
    if (c < 33 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos) return false;
    char prev = i > 0 ? name[i - 1] : '\0';
    switch (c) {
      case ':': {
        // A colon only in position 2, after a drive letter.
        bool letter = (prev >= 'A' && prev <= 'Z') || (prev >= 'a' && prev <= 'z');
        if (i != 1 || !letter) return false;
        break;
      }
      case '.':
        // At most one dot, not first, not after "\" or ":".
        if (seenDot || i == 0 || prev == '\\' || prev == ':') return false;
        seenDot = true;
        break;
      case '\\':
        // No "\" after the dot, and no two "\" in a row.
        if (seenDot || prev == '\\') return false;
        break;
      default: break;
    }
  }
  // The last character is neither ":" nor "\".
  char last = name.back();
  if (last == ':' || last == '\\') return false;
  return true;
}

}  // namespace tw
