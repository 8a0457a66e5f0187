#pragma once
// Code page 437, the character set of every cell and of the program's texts,
// and its Unicode forms for terminals and editors that speak UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The glyph a PC screen shows for the code: 0x01-0x1F and 0x7F are the PC's
// pictures (smileys, arrows ...), 0x00 is a blank.
char32_t Cp437ToUnicode(std::uint8_t code);
// The code whose glyph is ch; nullopt when code page 437 has no such glyph.
// Plain ASCII maps to itself, so control characters stay control characters.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);
// A plain ASCII stand-in for terminals that cannot show Unicode: box lines
// become - | +, blocks #, anything else without an ASCII form ?.
char Cp437ToAscii(std::uint8_t code);

// Text conversions; CP437 bytes to UTF-8 and back. Control characters
// (below 32 and 127) pass through unchanged both ways, so line ends survive.
std::string Cp437ToUtf8(std::string_view text);
// Characters with no CP437 form, and malformed UTF-8 bytes, become '?'.
std::string Utf8ToCp437(std::string_view text);

}  // namespace tw
