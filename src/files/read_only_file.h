#pragma once
// A host file opened for reading at any offset, without a stream buffer to
// throw away on every jump: for readers that move around a large file, such
// as the message file. Failures are kept as the error numbers of the file
// services (DosErrorFromErrno).
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tw {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  // Opens the file; IsOpen() tells whether that worked, Error() why not.
  explicit ReadOnlyFile(const std::filesystem::path& hostPath);
  ~ReadOnlyFile();
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The error number of the last operation; 0 when it worked.
  int Error() const { return error_; }
  // The file's size in bytes; -1 when it cannot be read.
  std::int64_t Size();
  // Reads up to count bytes at offset into data, fewer only at the end of the
  // file; the number read, or -1 when reading failed.
  std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count);

  // The file's first length bytes mapped read-only, for a pass that jumps
  // through much of a large file with no read per jump.
  class Map {
   public:
    Map() = default;
    ~Map();
    Map(Map&& other) noexcept;
    Map& operator=(Map&& other) noexcept;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    // Empty when the file could not be mapped.
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

   private:
    friend class ReadOnlyFile;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
  };
  Map MapBytes(std::size_t length) const;

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace tw
