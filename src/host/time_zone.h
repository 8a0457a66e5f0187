#pragma once
// The local time zone read once for a span of many time conversions.

namespace tw {

// With TZ unset the C library looks at /etc/localtime again at every
// conversion of a time to or from local time: a system call each, and
// libarchive converts two times for every archive entry. While this lives,
// TZ names that same file (":/etc/localtime"), which the library reads once;
// TZ is unset again at the end. A TZ that is set is left as it is.
class LocalZoneReadOnce {
 public:
  LocalZoneReadOnce();
  ~LocalZoneReadOnce();
  LocalZoneReadOnce(const LocalZoneReadOnce&) = delete;
  LocalZoneReadOnce& operator=(const LocalZoneReadOnce&) = delete;

 private:
  bool set_ = false;
};

}  // namespace tw
