#pragma once
// Archives made inside the tests: ordinary ones through libarchive's writer,
// hostile ones (links, devices, escaping names, bombs) the same way, and a ZIP
// entry compressed with the old "shrink" method that libarchive cannot read.
#include <archive.h>
#include <archive_entry.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::test {

struct TestEntry {
  std::string name;
  std::string data;
  unsigned type = AE_IFREG;     // AE_IFREG, AE_IFDIR, AE_IFLNK, AE_IFCHR, AE_IFIFO
  std::string symlinkTarget{};   // for AE_IFLNK
  std::string hardlinkTarget{};  // a hard link entry when not empty
};

enum class TestFormat { kZip, kTar, kTarGz };

inline void WriteTestArchive(const std::filesystem::path& path, TestFormat format,
                             const std::vector<TestEntry>& entries) {
  archive* a = archive_write_new();
  if (format == TestFormat::kZip) {
    archive_write_set_format_zip(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    if (format == TestFormat::kTarGz) archive_write_add_filter_gzip(a);
  }
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) throw std::runtime_error("archive open");
  for (const TestEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.symlinkTarget.c_str());
    if (!e.hardlinkTarget.empty()) archive_entry_set_hardlink(entry, e.hardlinkTarget.c_str());
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    archive_entry_set_size(entry, e.type == AE_IFREG && e.hardlinkTarget.empty()
                                      ? static_cast<la_int64_t>(e.data.size())
                                      : 0);
    archive_write_header(a, entry);
    if (e.type == AE_IFREG && !e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// One entry of `zeros` zero bytes, written in pieces so nothing big is held.
inline void WriteZeroBomb(const std::filesystem::path& path, TestFormat format, const std::string& name,
                          std::int64_t zeros) {
  archive* a = archive_write_new();
  if (format == TestFormat::kZip) {
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:compression-level=1");
  } else {
    archive_write_set_format_pax_restricted(a);
    archive_write_add_filter_gzip(a);
    archive_write_set_options(a, "gzip:compression-level=1");
  }
  archive_write_open_filename(a, path.c_str());
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, zeros);
  archive_write_header(a, entry);
  std::vector<char> chunk(1 << 20, 0);
  for (std::int64_t left = zeros; left > 0;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, chunk.size()));
    archive_write_data(a, chunk.data(), n);
    left -= static_cast<std::int64_t>(n);
  }
  archive_entry_free(entry);
  archive_write_close(a);
  archive_write_free(a);
}

inline std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Bits written least significant first, as deflate and shrink pack them.
class TestBitWriter {
 public:
  void Put(std::uint32_t value, int count) {
    bits_ |= static_cast<std::uint64_t>(value) << count_;
    count_ += count;
    while (count_ >= 8) {
      out_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // A Huffman code: sent from its most significant bit.
  void PutCode(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed = (reversed << 1) | ((code >> i) & 1u);
    Put(reversed, length);
  }
  std::string Finish() {
    if (count_ > 0) out_.push_back(static_cast<char>(bits_ & 0xFF));
    bits_ = 0;
    count_ = 0;
    return std::move(out_);
  }

 private:
  std::string out_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

// "shrink" (method 1): every byte sent as a 9-bit literal code. Unshrink
// decodes that without ever using its dictionary.
inline std::string ShrinkData(const std::string& text) {
  TestBitWriter bits;
  for (unsigned char c : text) bits.Put(c, 9);
  return bits.Finish();
}

// Deflate64 (method 9) data of one 'z' and then `runs` copies of the 257
// bytes before, in one block of fixed codes: 1 + 257 * runs bytes of 'z'
// from about 2.3 bytes per run. The codes used mean the same in deflate and
// Deflate64, but libarchive reads only deflate under method 8.
inline std::string Deflate64Zs(std::int64_t runs) {
  TestBitWriter bits;
  bits.Put(1, 1);                // last block
  bits.Put(1, 2);                // fixed codes
  bits.PutCode(0x30 + 'z', 8);   // literal 'z'
  for (std::int64_t i = 0; i < runs; ++i) {
    bits.PutCode(0xC0 + 4, 8);   // length code 284 ...
    bits.Put(30, 5);             // ... + 30 = 257
    bits.PutCode(0, 5);          // distance 1
  }
  bits.PutCode(0, 7);            // end of block
  return bits.Finish();
}

// One entry of a hand-made ZIP archive: the data as stored (already
// compressed by `method`), the size the headers declare and whether the
// "encrypted" flag is set.
struct RawZipEntry {
  std::string name;
  std::string stored;
  unsigned method = 0;         // 0 stored, 1 shrink, 9 Deflate64
  std::uint32_t declaredSize = 0;
  std::uint32_t crc = 0;
  bool encrypted = false;
};

inline std::string RawZip(const std::vector<RawZipEntry>& entries) {
  std::string out;
  auto u16 = [&out](unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto common = [&](const RawZipEntry& e) {
    u16(e.method == 9 ? 21 : 10);  // version needed
    u16(e.encrypted ? 1 : 0);      // flags
    u16(e.method);
    u16(0);     // time
    u16(0x21);  // date 1980-01-01
    u32(e.crc);
    u32(static_cast<std::uint32_t>(e.stored.size()));
    u32(e.declaredSize);
    u16(static_cast<unsigned>(e.name.size()));
    u16(0);  // extra
  };
  std::vector<std::uint32_t> offsets;
  for (const RawZipEntry& e : entries) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    u32(0x04034b50);
    common(e);
    out += e.name;
    out += e.stored;
  }
  std::uint32_t centralStart = static_cast<std::uint32_t>(out.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    u32(0x02014b50);
    u16(10);  // made by: MS-DOS
    common(entries[i]);
    u16(0);  // comment
    u16(0);  // disk
    u16(0);  // internal attributes
    u32(0);  // external attributes
    u32(offsets[i]);
    out += entries[i].name;
  }
  std::uint32_t centralSize = static_cast<std::uint32_t>(out.size()) - centralStart;
  u32(0x06054b50);
  u16(0);
  u16(0);
  u16(static_cast<unsigned>(entries.size()));
  u16(static_cast<unsigned>(entries.size()));
  u32(centralSize);
  u32(centralStart);
  u16(0);
  return out;
}

// An entry compressed with "shrink", which libarchive can not read.
inline RawZipEntry ShrunkEntry(const std::string& name, const std::string& text) {
  return {name, ShrinkData(text), 1, static_cast<std::uint32_t>(text.size()), Crc32(text)};
}

// A ZIP archive with one entry compressed by "shrink".
inline std::string ShrinkZip(const std::string& name, const std::string& text) {
  return RawZip({ShrunkEntry(name, text)});
}

}  // namespace tw::test
