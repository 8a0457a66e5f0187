#pragma once
// Turns what curses reports for a key press into the program's key strings:
// one character, or NUL followed by the PC scan code of an extended key.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tw {

// An escape sequence a terminal sends for a key, and the key's scan code.
struct KeySequence {
  std::string_view sequence;
  int scanCode;
};
// Sequences of xterm, tmux, rxvt and the Linux console that a terminfo entry
// may lack (a TERM that does not quite match the terminal, the Ctrl-modified
// cursor keys); the curses backend teaches them to curses at start-up.
std::span<const KeySequence> ExtraKeySequences();

// Extended terminfo capabilities of the modified keys (kLFT5 ...).
struct KeyCapability {
  const char* name;
  int scanCode;
};
std::span<const KeyCapability> ModifiedKeyCapabilities();

class KeyDecoder {
 public:
  // Binds a key code that curses hands out at run time (define_key, extended
  // capabilities) to a scan code.
  void Bind(int keyCode, int scanCode) { bound_[keyCode] = scanCode; }
  bool IsBound(int keyCode) const { return bound_.contains(keyCode); }
  // The key string of a curses key code (KEY_UP, KEY_F(1) ... or a bound
  // code); empty when the key means nothing on a PC keyboard.
  std::string FromKeyCode(int keyCode) const;
  // The key string of a typed character: its CP437 code; Enter, Backspace
  // and the other control keys as a PC reports them; empty when code page
  // 437 has no such character.
  static std::string FromChar(char32_t ch);
  // The key string of Esc followed at once by ch, i.e. Alt + ch; empty when
  // that combination has no PC scan code.
  static std::string FromAltChar(char32_t ch);

 private:
  std::unordered_map<int, int> bound_;
};

}  // namespace tw
