#pragma once
// The readable description of a QWK or REP packet that the packet builder
// turns into files. README.md beside this file documents the text form.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::packet {

enum class PacketKind { kQwk, kRep };

// One message as described. Fields left unset take the builder's defaults;
// ForEachMessage hands out messages with number and personal filled in.
struct MessageSpec {
  int conference = 0;
  std::optional<std::string> number;  // message-number field text
  char status = ' ';
  std::string date = "01-01-24";
  std::string time = "12:00";
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject;
  std::string password;
  std::string reference;
  std::optional<std::string> blockCount;  // replaces the computed field text
  std::uint8_t active = 0xE1;
  std::array<std::uint8_t, 2> logical{};
  char network = ' ';
  std::optional<std::array<std::uint8_t, 2>> conferenceBytes;  // raw bytes 124-125
  std::optional<bool> personal;  // listed in personal.ndx
  // The block-count field says the real count plus this (never below 1); a
  // positive offset also writes that many padding blocks after the text.
  // ForEachMessage fills it from the packet's "every K" rule when unset.
  std::optional<int> blockCountOffset;
  bool lastLineEnd = true;       // false: the last line has no 0xE3
  bool hasText = false;          // no text section: a header-only message
  std::vector<std::string> lines;
  // QWKE: To, From and Subject values longer than the header's 25 characters
  // go whole into "To: ", "From: " and "Subject: " lines at the top of the
  // text, followed by a blank line.
  bool qwke = false;
  // HEADERS.DAT: a section for this message, keyed by its header's byte
  // offset in the message file; "headers yes" puts To, From and Subject in it
  // whole, each "header KEY VALUE" one more line, in the order given.
  bool headersSection = false;
  std::vector<std::pair<std::string, std::string>> headerFields;
};

// "generate N messages in C conferences seed S": N messages spread evenly
// over conferences 1 to C, in conference order, with deterministic text.
struct GenerateSpec {
  std::int64_t messages = 0;
  int conferences = 1;
  std::uint64_t seed = 1;
};

struct Conference {
  int number = 0;
  std::string name;
};

struct PacketFile {
  std::string name;
  std::string content;
};

// Naming of the conference index files; kNone writes no index at all, not
// even personal.ndx. kFirstThree keeps the first three digits of a longer
// number, as a board that cut its names did (conference 1000 in 100.ndx).
enum class IndexNaming { kNone, kThreeDigit, kFourDigit, kFirstThree };

// Case of the member names in the ZIP archive.
enum class MemberCase { kUpper, kLower, kAsIs };

enum class Compression { kDeflate, kStore };

// A member's modification date as the archive's DOS date and time fields hold it.
struct MemberDate {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

// "block-count-offset N every K": messages K, 2K, 3K ... in file order.
struct BlockCountOffsetRule {
  int offset = 0;
  std::int64_t every = 1;
};

struct PacketDescription {
  PacketKind kind = PacketKind::kQwk;
  // control.dat lines 1-9 (line 5 is made from serial and bbsId unless
  // controlLine5 is given), 10 and 11 ("auto" counts), the three screen names
  // and any lines after them.
  std::string boardName = "Tarnwick Test Board";
  std::string city = "Springfield, IL";
  std::string phone = "555-555-0100";
  std::string sysop = "SYSOP";
  std::string serial = "0";
  std::string bbsId = "TESTBBS";
  std::optional<std::string> controlLine5;
  std::string packetDate = "01-15-2024,13:45:00";
  std::string user = "JOHN DOE";
  std::string menu;
  std::string controlLine9 = "0";
  std::string messageCount = "auto";
  std::string conferenceCount = "auto";
  std::string welcome = "WELCOME";
  std::string news = "NEWS";
  std::string goodbye = "GOODBYE";
  std::vector<std::string> controlExtra;
  // Departures of real boards' control.dat files: no conference list, no
  // lines after it, an extra line before the conference count.
  bool controlList = true;
  bool controlScreens = true;
  std::optional<std::string> controlBeforeCount;
  // Index files: their naming and a fixed byte 5 instead of the conference's
  // low byte.
  IndexNaming indexNaming = IndexNaming::kThreeDigit;
  std::optional<std::uint8_t> indexConferenceByte;
  // messages.dat: the byte that pads text blocks, and the offset rule.
  char padding = ' ';
  std::optional<BlockCountOffsetRule> blockCountOffsetRule;
  // The ZIP archive; when none of the three is set the archive engine packs
  // the files as it always has.
  std::optional<MemberCase> memberCase;
  std::optional<Compression> compression;
  std::optional<MemberDate> memberDate;
  std::string idBlock = "Produced by Tarnwick qwkbuild";
  std::vector<Conference> conferences;
  std::vector<std::string> doorId;         // DOOR.ID lines; none: no DOOR.ID
  std::vector<std::string> attachedLines;  // attached.lst lines; none: no file
  std::vector<std::string> toReader;       // TOREADER.EXT lines; none: no file
  std::vector<PacketFile> files;
  // Messages and generation directives in description order: an entry of
  // items is an index into messages when >= 0, or -1 - the index into
  // generators.
  std::vector<MessageSpec> messages;
  std::vector<GenerateSpec> generators;
  std::vector<int> items;
};

struct ParseResult {
  bool ok = true;
  std::string error;  // "line N: ..." when ok is false
  PacketDescription description;
};

// Parses a description. baseDir resolves "file NAME from PATH".
ParseResult ParsePacketDescription(std::string_view text, const std::filesystem::path& baseDir);
ParseResult ReadPacketDescription(const std::filesystem::path& path);

// Calls visit for every message of the packet in file order, explicit and
// generated, with number and personal resolved. Generated messages are made
// one at a time, so a packet of any size needs little memory.
void ForEachMessage(const PacketDescription& description, const std::function<void(const MessageSpec&)>& visit);

// The conference list as control.dat will hold it: the declared conferences
// plus those that generation adds, sorted by number.
std::vector<Conference> AllConferences(const PacketDescription& description);

}  // namespace tw::packet
