#pragma once
// The program's words for keys: the key strings ReadKey returns, their key
// numbers, the scan codes of the extended keys, the mouse event codes the
// controls return in place of a key, and the plain keys every screen tests.
#include <string>
#include <string_view>

namespace tw {

// Key numbers of the plain keys.
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
// Their key strings, where a key string is compared or queued.
inline constexpr std::string_view kEnterKey = "\r";
inline constexpr std::string_view kEscapeKey = "\x1b";

// Mouse event codes the controls return in place of a key number.
inline constexpr int kClickLeft = 1000;
inline constexpr int kClickRight = 1001;
inline constexpr int kClickMiddle = 1002;
inline constexpr int kDoubleClick = 1003;
// What a list returns when the screen took a new size: its screen lays
// itself out again.
inline constexpr int kScreenResized = 1100;

// Scan codes of the extended keys (the key number is minus the code).
namespace scan {
inline constexpr int kShiftTab = 15, kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20,
                     kAltY = 21, kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25, kAltA = 30,
                     kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35, kAltJ = 36,
                     kAltK = 37, kAltL = 38, kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47,
                     kAltB = 48, kAltN = 49, kAltM = 50, kF1 = 59, kF5 = 63, kF10 = 68, kHome = 71, kUp = 72,
                     kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
                     kIns = 82, kDel = 83, kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
                     kCtrlHome = 119;
}  // namespace scan

// The PC scan code of Alt + a letter (either case), 0 for anything else.
int AltLetterScan(char letter);
// A key string for an extended key.
std::string ExtendedKey(int scanCode);
// Character code of a one-character key, minus the scan code of an extended
// key, 0 for an empty key string.
int KeyNumber(std::string_view key);

}  // namespace tw
