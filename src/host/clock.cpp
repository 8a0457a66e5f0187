/*
 * RealClock reads steady_clock seconds and the host's local calendar time. VirtualClock's time
 * moves only when Sleep is called, and its Local adds the virtual seconds passed since the last
 * SetLocal to a stored start date, letting timegm carry any overflow into minutes, days and
 * months.
 */
#include "host/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tw {

double RealClock::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

static DateTime FromTm(const std::tm& tm) {
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime RealClock::Local() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

DateTime VirtualClock::Local() {
  std::tm tm{};
  tm.tm_year = start_.year - 1900;
  tm.tm_mon = start_.month - 1;
  tm.tm_mday = start_.day;
  tm.tm_hour = start_.hour;
  tm.tm_min = start_.minute;
  // From a 10:00:00 start with offset_ 0 and now_ 90.7, tm_sec becomes 90 (the fraction is cut
  // off), and timegm turns that into 10:01:30.
  tm.tm_sec = start_.second + static_cast<int>(now_ - offset_);
  tm.tm_isdst = 0;
  // timegm normalises without the host's time zone getting involved.
  std::time_t t = timegm(&tm);
  std::tm out{};
  gmtime_r(&t, &out);
  return FromTm(out);
}

}  // namespace tw
