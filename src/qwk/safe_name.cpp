/*
 * Turns packet text into bare file names. SafeBareName strips directories, control characters and
 * wildcards. BbsFileName cuts that result to an 8-character base and adds the extension.
 * OwnWorkFileName renames one of the program's own work files when a board's file name would equal
 * it.
 */
#include "qwk/safe_name.h"

namespace tw {

namespace {

constexpr std::size_t kMaxBareName = 12;
constexpr std::size_t kMaxBaseName = 8;

}  // namespace

std::string SafeBareName(std::string_view text) {
  const std::size_t cut = text.find_last_of("\\/:");
  if (cut != std::string_view::npos) text.remove_prefix(cut + 1);
  std::string name;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F || c == '*' || c == '?') continue;
    name.push_back(c);
  }
  if (name.size() > kMaxBareName) name.resize(kMaxBareName);
  while (!name.empty() && name.back() == '.') name.pop_back();
  if (name.find_first_not_of(' ') == std::string::npos) name.clear();
  return name;
}

std::string BbsFileName(std::string_view bbsId, std::string_view extension) {
  std::string base = SafeBareName(bbsId);
  // Example: bbsId "C:\x\MyBoard.long" becomes "MyBoard.long" above, "MyBoard." here, and
  // "MyBoard.msg" once the trailing dot is dropped.
  if (base.size() > kMaxBaseName) base.resize(kMaxBaseName);
  while (!base.empty() && base.back() == '.') base.pop_back();
  if (base.find_first_not_of(' ') == std::string::npos) return {};
  return base + std::string(extension);
}

namespace {

// Uppercases ASCII letters only and drops every blank, so "Reply .MSG" and "reply.msg" compare
// equal.
std::string DosComparable(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  return out;
}

}  // namespace

std::string OwnWorkFileName(std::string_view ownName, std::string_view repMessageName) {
  if (DosComparable(ownName) != DosComparable(repMessageName)) return std::string(ownName);
  return "tw$$$" + std::string(ownName);
}

}  // namespace tw
