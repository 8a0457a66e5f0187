/*
 * Packs a built packet's files into a ZIP archive with libzip, applying the description's
 * member-name case, storage method and fixed DOS timestamp. WantsOwnZip tells whether any of those
 * three is set. PackMembers creates a truncated archive and adds each named file from dir under
 * its cased name. It then sets that member's compression and optional date and records the name.
 * On any failure it discards the unwritten archive and returns the error through Failure.
 */
#include "packet_zip.h"

#include <zip.h>

#include "text/strings.h"

namespace tw::packet {
namespace {

// With kAsIs neither branch matches, so every character is kept.
std::string MemberName(std::string name, MemberCase memberCase) {
  for (char& c : name) {
    if (memberCase == MemberCase::kUpper) c = AsciiUpper(c);
    if (memberCase == MemberCase::kLower) c = AsciiLower(c);
  }
  return name;
}

// The DOS time and date fields of a ZIP header (two-second resolution).
zip_uint16_t DosTime(const MemberDate& d) { return static_cast<zip_uint16_t>((d.hour << 11) | (d.minute << 5)); }
// Year counts from 1980 in the top seven bits. For example, 2024-01-15 gives (44<<9)|(1<<5)|15 =
// 22575.
zip_uint16_t DosDate(const MemberDate& d) {
  return static_cast<zip_uint16_t>(((d.year - 1980) << 9) | (d.month << 5) | d.day);
}

ArchiveResult Failure(std::string error) {
  ArchiveResult result;
  result.Fail(std::move(error));
  return result;
}

}  // namespace

bool WantsOwnZip(const PacketDescription& d) { return d.memberCase || d.compression || d.memberDate; }

ArchiveResult PackMembers(const PacketDescription& d, const std::filesystem::path& archivePath,
                          const std::filesystem::path& dir, std::span<const std::string> names) {
  int openError = 0;
  zip_t* zip = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (!zip) return Failure("cannot create " + archivePath.filename().string());
  // An unset case means upper-case names; an unset compression means deflate.
  const MemberCase memberCase = d.memberCase.value_or(MemberCase::kUpper);
  const bool store = d.compression == Compression::kStore;
  ArchiveResult result;
  for (const std::string& name : names) {
    std::string member = MemberName(name, memberCase);
    // The parser allows no path in a name; a NUL byte would cut it short.
    if (ArchiveBareName(member) != member) {
      zip_discard(zip);
      return Failure("no usable member name for " + name);
    }
    std::filesystem::path file = dir / name;
    zip_source_t* source = zip_source_file(zip, file.c_str(), 0, -1);
    // ZIP_FL_OVERWRITE lets a name repeated after the case change replace the earlier member
    // instead of failing.
    zip_int64_t index = source ? zip_file_add(zip, member.c_str(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE) : -1;
    bool ok = index >= 0;
    if (ok) {
      // Level 1, as the archive engine packs test packets: fast on large ones.
      ok = zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    store ? 0 : 1) == 0;
    }
    if (ok && d.memberDate) {
      ok = zip_file_set_dostime(zip, static_cast<zip_uint64_t>(index), DosTime(*d.memberDate),
                                DosDate(*d.memberDate), 0) == 0;
    }
    if (!ok) {
      std::string error = zip_strerror(zip);
      // libzip owns the source only after zip_file_add succeeds, so a source it refused must be
      // freed here.
      if (source && index < 0) zip_source_free(source);
      zip_discard(zip);
      return Failure("cannot add " + member + ": " + error);
    }
    result.written.push_back(member);
  }
  // zip_close writes everything; if it fails, the handle stays open and must still be discarded.
  if (zip_close(zip) != 0) {
    std::string error = zip_strerror(zip);
    zip_discard(zip);
    return Failure("cannot write " + archivePath.filename().string() + ": " + error);
  }
  return result;
}

}  // namespace tw::packet
