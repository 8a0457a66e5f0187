/*
 * Points TZ at the local zone file only while the object lives, so the C library reads it once.
 */
#include "host/time_zone.h"

#include <stdlib.h>
#include <time.h>

namespace tw {

LocalZoneReadOnce::LocalZoneReadOnce() {
  if (getenv("TZ") != nullptr) return;
  // Overwrite is off and TZ was just seen unset; set_ records success so the destructor undoes
  // only what was done here.
  set_ = setenv("TZ", ":/etc/localtime", 0) == 0;
  if (set_) tzset();
}

LocalZoneReadOnce::~LocalZoneReadOnce() {
  if (!set_) return;
  unsetenv("TZ");
  tzset();
}

}  // namespace tw
