#pragma once
// The tunes of the console's tone generator and what the screens play them for.
#include <span>

namespace tw {

struct Tune {
  int frequency;
  int ticks;
};
// Notes of tune 1-10; empty for any other number.
std::span<const Tune> TuneTable(int tune);

// What a tune says.
namespace tune {
inline constexpr int kMail = 1;       // mail to the user on screen
inline constexpr int kNotFound = 6;   // a failed search, a missing file or setting
inline constexpr int kRefused = 8;    // a command or a value refused
inline constexpr int kProblem = 9;    // something went wrong, or there is nothing more
}  // namespace tune

}  // namespace tw
