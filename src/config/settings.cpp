/*
 * Turns the text of a settings file into a Settings value. ApplySettingsText hands each line to
 * ApplySettingsLine, which splits it with SplitSettingsLine, finds the key in the SettingKeys
 * table and stores the value through the entry's member pointer according to its kind.
 * MakeSettingAttributes then builds the attribute bytes from the colour pairs, so it has to run
 * after the last line.
 */
#include "config/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/setting_keys.h"
#include "terminal/screen.h"
#include "text/strings.h"
#include "text/line_split.h"

namespace tw {

namespace {

bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

}  // namespace

// Example: wrapWidth "60" in a 120-column window gives max(60, 78) = 78, then min(120, 78) = 78;
// "0" or a text without digits gives the window's width.
int Settings::TextWidth(int windowWidth) const {
  const int cap = SettingNumber(wrapWidth);
  // A cap narrower than the classic window would only make the text harder
  // to read than the board wrote it.
  constexpr int kNarrowest = 78;
  return cap <= 0 ? windowWidth : std::min(windowWidth, std::max(cap, kNarrowest));
}

// Only the leading number is copied for strtod: " 12abc" gives 12, "+" alone gives 0, and "2.5"
// gives 2, as nearbyint under the default rounding mode sends halves to the even neighbour.
int SettingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  double v = std::strtod(number.c_str(), nullptr);
  // Keep absurd values inside int; they only make odd colours.
  v = std::fmax(std::fmin(v, 2147483647.0), -2147483648.0);
  return static_cast<int>(std::nearbyint(v));
}

bool SplitSettingsLine(std::string_view line, std::string& key, std::string& value) {
  std::size_t firstEq = line.find('=');
  if (firstEq == std::string_view::npos) return false;  // not a setting
  key = AsciiUpperCopy(TrimText(line.substr(0, firstEq)));
  int lastEq = FindLast(40, line, "=");
  // When FindLast reports no position above 0, the whole line, key included, is trimmed and
  // becomes the value.
  std::string_view raw = lastEq > 0 ? line.substr(static_cast<std::size_t>(lastEq)) : line;
  value = TrimText(raw);
  return true;
}

void ApplySettingsLine(Settings& settings, std::string_view line) {
  if (line.empty()) return;
  std::string key, trimmed;
  if (!SplitSettingsLine(line, key, trimmed)) return;
  // An empty value changes nothing, so the key keeps its earlier value or default; this also makes
  // value.back() below defined.
  if (trimmed.empty()) return;
  // Only the first entry equal to the upper-cased key is applied; an unknown key changes nothing.
  for (const SettingKey& k : SettingKeys()) {
    if (k.key != key) continue;
    std::string value = k.keepCase ? trimmed : AsciiUpperCopy(trimmed);
    switch (k.kind) {
      case SettingKind::Text:
        settings.*(k.text) = value;
        break;
      case SettingKind::Directory:
        value = ExpandHomePrefix(value);
        // Example, for a keepCase entry: "~/qwk" with HOME "/home/u" becomes "/home/u/qwk\".
        if (!EndsWithSeparator(value)) value += '\\';
        settings.*(k.text) = value;
        break;
      case SettingKind::Drive:
        if (value.back() != ':') value += ':';
        settings.*(k.text) = value;
        break;
      case SettingKind::Colour: {
        ColourPair& pair = settings.*(k.pair);
        (k.foreground ? pair.fg : pair.bg) = SettingNumber(value);
        break;
      }
      case SettingKind::Number:
        settings.bgChar = SettingNumber(value);
        break;
    }
    return;
  }
}

// "~" is tried before "$HOME", and either counts only when alone or followed by a separator, so
// "~user" stays as it is. Example: home "/home/u/" and "$HOME\mail" give "/home/u/mail".
std::string ExpandHomePrefix(std::string_view value, std::string_view home) {
  if (home.empty()) return std::string(value);
  for (const std::string_view prefix : {std::string_view("~"), std::string_view("$HOME")}) {
    if (!value.starts_with(prefix)) continue;
    const std::string_view rest = value.substr(prefix.size());
    if (!rest.empty() && rest.front() != '/' && rest.front() != '\\') continue;
    // "/" after the home directory whatever the user wrote: the host path
    // stays one path.
    std::string expanded(home);
    if (expanded.back() == '/') expanded.pop_back();
    if (rest.empty()) return expanded + '/';
    return expanded + '/' + std::string(rest.substr(1));
  }
  return std::string(value);
}

std::string ExpandHomePrefix(std::string_view value) {
  const char* home = std::getenv("HOME");
  return ExpandHomePrefix(value, home ? std::string_view(home) : std::string_view());
}

// qwkPopup's default {15, 4} gives 4 * 16 + 15 = 79; highlite and more have no attribute field and
// are not converted.
void MakeSettingAttributes(Settings& s) {
  auto make = [](const ColourPair& p) { return MakeAttribute(p.fg, p.bg); };
  SettingAttributes& a = s.attr;
  a.status = make(s.status);
  a.msg = make(s.msg);
  a.hdr = make(s.hdr);
  a.box = make(s.box);
  a.boxText = make(s.boxText);
  a.helpPopup = make(s.helpPopup);
  a.ndxPopup = make(s.ndxPopup);
  a.tagPopup = make(s.tagPopup);
  a.confItem = make(s.confItem);
  a.confHilite = make(s.confHilite);
  a.replyBox = make(s.replyBox);
  a.replyBoxTxt = make(s.replyBoxTxt);
  a.menuBg = make(s.menuBg);
  // Plain arithmetic, as the packet list menu has always combined it; kept
  // to a byte so that odd values cannot make an attribute out of range.
  a.qwkPopup = (s.qwkPopup.bg * 16 + s.qwkPopup.fg) & 0xFF;
}

// Lines apply in order, so a later line for a key overrides an earlier one.
void ApplySettingsText(Settings& settings, std::string_view text) {
  for (const std::string& line : SplitLines(text)) ApplySettingsLine(settings, line);
  MakeSettingAttributes(settings);
}

}  // namespace tw
