#pragma once
// A work directory for the packet file tests: drive C: mapped onto a fresh
// temporary directory, with the files services over it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/clock.h"
#include "files/dos_files.h"
#include "files/drive_map.h"
#include "qwk/message_header.h"
#include "temp_dir.h"

namespace tw::test {

class QwkFixture : public ::testing::Test {
 protected:
  QwkFixture() {
    DriveMap map;
    map.Map('C', dir_.path());
    files_.emplace(std::move(map), clock_);
  }
  DosFiles& files() { return *files_; }
  const TempDir& dir() const { return dir_; }
  static constexpr const char* kWork = "C:\\";

  void Write(std::string_view name, std::string_view content) { dir_.Write(name, content); }
  std::string Read(std::string_view name) const { return dir_.Read(name); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir_.path() / name); }

  // A header block with the fields the tests care about; the rest spaces.
  static std::string HeaderBytes(std::string_view messageNumber, std::string_view from, std::string_view to,
                                 std::string_view subject, std::string_view blockCount, char status = ' ') {
    MessageHeader header;
    header.status = status;
    header.messageNumber = std::string(messageNumber);
    header.from = std::string(from);
    header.to = std::string(to);
    header.subject = std::string(subject);
    header.blockCount = std::string(blockCount);
    const HeaderBlock block = BuildMessageHeader(header);
    return std::string(block.begin(), block.end());
  }

 private:
  TempDir dir_;
  VirtualClock clock_;
  std::optional<DosFiles> files_;
};

}  // namespace tw::test
