// The local time zone read once: TZ names /etc/localtime only while the span
// lasts and only when it was unset, and local times come out the same.
#include "host/time_zone.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "scoped_env.h"

namespace tw {
namespace {

std::optional<std::string> Tz() {
  const char* value = getenv("TZ");
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// A summer and a winter time, so that a zone with daylight saving shows it.
std::string LocalTimes() {
  std::string text;
  for (time_t t : {time_t{1720000000}, time_t{1735000000}}) {
    tm local{};
    localtime_r(&t, &local);
    text += std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + " ";
  }
  return text;
}

TEST(LocalZoneReadOnceTest, NamesTheSystemZoneOnlyWhileItLastsAndOnlyWhenTzWasUnset) {
  struct Case {
    std::optional<std::string> tz;
    std::optional<std::string> inside;
  } cases[] = {
      {std::nullopt, ":/etc/localtime"},
      {"UTC", "UTC"},
      {"EST5EDT", "EST5EDT"},
  };
  for (const Case& c : cases) {
    test::ScopedEnv env("TZ", c.tz);
    tzset();
    const std::string before = LocalTimes();
    {
      const LocalZoneReadOnce zone;
      EXPECT_EQ(Tz(), c.inside);
      EXPECT_EQ(LocalTimes(), before);
    }
    EXPECT_EQ(Tz(), c.tz);
    EXPECT_EQ(LocalTimes(), before);
  }
  tzset();
}

}  // namespace
}  // namespace tw
