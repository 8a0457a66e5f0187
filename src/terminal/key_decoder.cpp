/*
 * Holds the escape-sequence and terminfo-capability tables the curses backend reads through spans,
 * and turns curses key codes, typed characters and Alt-prefixed characters into key strings.
 * FromKeyCode checks codes bound at run time first, then the function keys, then the fixed curses
 * codes. FromChar and FromAltChar are static and look at nothing but their argument.
 */
#include "terminal/key_decoder.h"

// Must come before curses.h so that ncurses declares its wide-character interface.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "terminal/console.h"
#include "text/cp437.h"
#include "text/strings.h"

namespace tw {

namespace {

// Several sequences map to one scan code because different terminals send different bytes for the
// same key, for example "\033[1~" and "\033[7~" both for Home.
constexpr KeySequence kExtraSequences[] = {
    {"\033[A", scan::kUp},        {"\033[B", scan::kDown},      {"\033[C", scan::kRight},
    {"\033[D", scan::kLeft},      {"\033OA", scan::kUp},        {"\033OB", scan::kDown},
    {"\033OC", scan::kRight},     {"\033OD", scan::kLeft},      {"\033[H", scan::kHome},
    {"\033[F", scan::kEnd},       {"\033OH", scan::kHome},      {"\033OF", scan::kEnd},
    {"\033[1~", scan::kHome},     {"\033[4~", scan::kEnd},      {"\033[7~", scan::kHome},
    {"\033[8~", scan::kEnd},      {"\033[2~", scan::kIns},      {"\033[3~", scan::kDel},
    {"\033[5~", scan::kPgUp},     {"\033[6~", scan::kPgDn},     {"\033[Z", scan::kShiftTab},
    {"\033OP", 59},               {"\033OQ", 60},               {"\033OR", 61},
    {"\033OS", 62},               {"\033[11~", 59},             {"\033[12~", 60},
    {"\033[13~", 61},             {"\033[14~", 62},             {"\033[15~", 63},
    {"\033[17~", 64},             {"\033[18~", 65},             {"\033[19~", 66},
    {"\033[20~", 67},             {"\033[21~", 68},             {"\033[[A", 59},
    {"\033[[B", 60},              {"\033[[C", 61},              {"\033[[D", 62},
    {"\033[[E", 63},              {"\033[1;5D", scan::kCtrlLeft}, {"\033[1;5C", scan::kCtrlRight},
    {"\033[1;5F", scan::kCtrlEnd}, {"\033[1;5H", scan::kCtrlHome}, {"\033[5;5~", 132},
    {"\033[6;5~", 118},           {"\033Od", scan::kCtrlLeft},  {"\033Oc", scan::kCtrlRight},
    {"\033[8^", scan::kCtrlEnd},  {"\033[7^", scan::kCtrlHome}, {"\033[5^", 132},
    {"\033[6^", 118},
};

// These give the same scan codes as the Ctrl rows of kExtraSequences, so a modified key reads the
// same whether curses knows it by capability or by raw sequence.
constexpr KeyCapability kModifiedCaps[] = {
    {"kLFT5", scan::kCtrlLeft}, {"kRIT5", scan::kCtrlRight}, {"kEND5", scan::kCtrlEnd},
    {"kHOM5", scan::kCtrlHome}, {"kNXT5", 118},              {"kPRV5", 132},
};

// Function keys as xterm numbers them: 1-12 plain, 13-24 with Shift,
// 25-36 with Ctrl, 49-60 with Alt; the PC gives F1-F10 of each its own
// block of codes and F11/F12 another.
int FunctionKeyScan(int n) {
  // Indexed by the block of twelve xterm numbers. A 0 marks the 37-48 block, which gets no scan
  // code.
  static constexpr int kTenBase[] = {59, 84, 94, 0, 104};  // plain, Shift, Ctrl, -, Alt
  static constexpr int kElevenBase[] = {133, 135, 137, 0, 139};
  // Example: n = 14 (Shift+F2) gives block 1 and k 1, so 84 + 1 = 85; n = 23 (Shift+F11) gives k
  // 10, so 135 + 0 = 135.
  if (n < 1 || n > 60) return 0;
  int block = (n - 1) / 12;
  int k = (n - 1) % 12;
  // n from 37 to 48 ends here with 0, and FromKeyCode then returns an empty key.
  if (kTenBase[block] == 0) return 0;
  return k < 10 ? kTenBase[block] + k : kElevenBase[block] + (k - 10);
}

}  // namespace

// The tables have static storage, so the returned spans stay valid for the whole run.
std::span<const KeySequence> ExtraKeySequences() { return kExtraSequences; }
std::span<const KeyCapability> ModifiedKeyCapabilities() { return kModifiedCaps; }

std::string KeyDecoder::FromKeyCode(int keyCode) const {
  // Checked first, so a Bind overrides even a code that the switch below also handles.
  if (auto it = bound_.find(keyCode); it != bound_.end()) return ExtendedKey(it->second);
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(60)) {
    // KEY_F(n) is KEY_F0 + n, so this subtraction recovers the xterm function-key number.
    int s = FunctionKeyScan(keyCode - KEY_F0);
    return s ? ExtendedKey(s) : std::string{};
  }
  switch (keyCode) {
    case KEY_ENTER: return "\r";
    case KEY_BACKSPACE: return "\b";
    // The keypad corners and the shifted variants read as the plain key, so Shift is dropped.
    case KEY_HOME: case KEY_A1: case KEY_SHOME: return ExtendedKey(scan::kHome);
    case KEY_UP: case KEY_SR: return ExtendedKey(scan::kUp);
    case KEY_PPAGE: case KEY_A3: case KEY_SPREVIOUS: return ExtendedKey(scan::kPgUp);
    case KEY_LEFT: case KEY_SLEFT: return ExtendedKey(scan::kLeft);
    case KEY_B2: return ExtendedKey(76);
    case KEY_RIGHT: case KEY_SRIGHT: return ExtendedKey(scan::kRight);
    case KEY_END: case KEY_C1: case KEY_SEND: return ExtendedKey(scan::kEnd);
    case KEY_DOWN: case KEY_SF: return ExtendedKey(scan::kDown);
    case KEY_NPAGE: case KEY_C3: case KEY_SNEXT: return ExtendedKey(scan::kPgDn);
    case KEY_IC: case KEY_SIC: return ExtendedKey(scan::kIns);
    case KEY_DC: case KEY_SDC: return ExtendedKey(scan::kDel);
    case KEY_BTAB: return ExtendedKey(scan::kShiftTab);
    // The empty string tells the caller to ignore the key.
    default: return {};
  }
}

std::string KeyDecoder::FromChar(char32_t ch) {
  // Terminals send DEL for Backspace and may send LF for Enter; the PC's
  // keyboard gives 8 and 13.
  if (ch == 127) return "\b";
  if (ch == '\n') return "\r";
  if (ch == 0) return {};
  // Other ASCII codes pass unchanged, so Ctrl+letter arrives as 1-26, as on a PC.
  if (ch < 128) return std::string(1, static_cast<char>(ch));
  // Only the upper half: a typed glyph of the control-code pictures must
  // not turn into a control key.
  auto code = UnicodeToCp437(ch);
  if (!code || *code < 128) return {};
  return std::string(1, static_cast<char>(*code));
}

std::string KeyDecoder::FromAltChar(char32_t ch) {
  // Upper-cased first, so Alt+a and Alt+A give the same scan code.
  ch = AsciiUpper(ch);
  if (ch >= 'A' && ch <= 'Z') return ExtendedKey(AltLetterScan(static_cast<char>(ch)));
  // Example: Alt+5 gives 120 + 4 = 124. '0' continues the row at 129, after Alt+9's 128.
  if (ch >= '1' && ch <= '9') return ExtendedKey(120 + static_cast<int>(ch - '1'));
  switch (ch) {
    case '0': return ExtendedKey(129);
    case '-': return ExtendedKey(130);
    case '=': return ExtendedKey(131);
    default: return {};
  }
}

}  // namespace tw
