/*
 * Lets the configuration program change a settings file while keeping the lines it does not touch.
 * SettingsFileValue and SetSettingsFileValue find the line the settings reader would take a key
 * from, splitting lines with the reader's own SplitSettingsLine. RefusedSettingValue tells whether
 * a value would be read back as written, so it goes before SetSettingsFileValue; SettingsFileText
 * and WriteSettingsFile then put the lines on disk.
 */
#include "config/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/strings.h"
#include "files/temp_files.h"
#include "text/line_split.h"

namespace tw {

namespace {

// The index of the line the reader takes key's value from, or -1.
int ValueLine(const std::vector<std::string>& lines, const SettingKey& key) {
  // The scan runs to the end so the last matching line wins, as when the reader applies lines in
  // order; lines with an empty value are skipped because the reader ignores them.
  int found = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string k, v;
    if (!lines[i].empty() && SplitSettingsLine(lines[i], k, v) && !v.empty() && k == key.key)
      found = static_cast<int>(i);
  }
  return found;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Example: {"A", "B", "C"} gives "A, B or C"; {"A", "B"} gives "A or B".
std::string JoinChoices(const std::vector<std::string>& choices) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += i + 1 == choices.size() ? " or " : ", ";
    out += choices[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> SettingsFileLines(std::string_view text) { return SplitLines(text); }

// The last line gets CR LF too; no lines give an empty text.
std::string SettingsFileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::optional<std::string> SettingsFileValue(const std::vector<std::string>& lines,
                                             const SettingKey& key) {
  int i = ValueLine(lines, key);
  if (i < 0) return std::nullopt;
  std::string k, v;
  SplitSettingsLine(lines[static_cast<std::size_t>(i)], k, v);
  return v;
}

// Earlier lines for the same key stay as written but lose to this one, the last; the value itself
// is not checked here.
void SetSettingsFileValue(std::vector<std::string>& lines, const SettingKey& key,
                          std::string_view value) {
  std::string line = std::string(key.key) + "=" + TrimText(value);
  int i = ValueLine(lines, key);
  if (i < 0)
    lines.push_back(std::move(line));
  else
    lines[static_cast<std::size_t>(i)] = std::move(line);
}

std::optional<std::string> RefusedSettingValue(const SettingKey& key, std::string_view value) {
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7F) return "A value can not hold control characters.";
  std::string trimmed = TrimText(value);
  if (trimmed.empty()) return "A value is needed: an empty one is not read.";
  // Read back as the settings reader reads the line.
  std::string k, readBack;
  // A read-back that differs means an "=" in the value moved the reader's cut point.
  SplitSettingsLine(std::string(key.key) + "=" + trimmed, k, readBack);
  if (readBack != trimmed)
    return "An \"=\" within the first 40 columns of the line would cut the value: only \"" +
           readBack + "\" would be read.";
  std::string upper = AsciiUpperCopy(trimmed);
  switch (key.kind) {
    case SettingKind::Text: {
      auto choices = SettingChoices(key);
      if (choices.empty()) return std::nullopt;
      for (const std::string& choice : choices)
        if (choice == upper) return std::nullopt;
      return std::string(key.key) + " is one of " + JoinChoices(choices) + ".";
    }
    case SettingKind::Directory:
      return std::nullopt;
    case SettingKind::Drive: {
      // upper is non-empty since an empty value returned above; "c" and "C:" pass, "C:\" does not.
      bool letter = (upper[0] >= 'A' && upper[0] <= 'Z');
      if (letter && (upper.size() == 1 || (upper.size() == 2 && upper[1] == ':'))) return std::nullopt;
      return std::string(key.key) + " is a drive letter, such as C:.";
    }
    case SettingKind::Colour: {
      int max = key.foreground ? kMaxForeground : kMaxBackground;
      // At most three digits keeps stoi far from overflow; "007" passes as 7, and a sign fails
      // AllDigits.
      if (AllDigits(trimmed) && trimmed.size() <= 3 && std::stoi(trimmed) <= max) return std::nullopt;
      return std::string(key.key) + " is a colour number from 0 to " + std::to_string(max) + ".";
    }
    case SettingKind::Number:
      if (AllDigits(trimmed) && trimmed.size() <= 3 && std::stoi(trimmed) <= 255) return std::nullopt;
      return std::string(key.key) + " is a character code from 0 to 255.";
  }
  return std::nullopt;
}

std::optional<std::string> WriteSettingsFile(const std::filesystem::path& path,
                                             std::string_view text) {
  // The temporary file sits in the same directory so the rename stays on one file system and
  // replaces path in one step.
  const std::filesystem::path temp = path.parent_path() / TempFileName();
  // The new file gets the old one's permissions; a new one those of the umask.
  mode_t mode = 0666;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  // The mode is reduced by the umask; O_EXCL fails rather than reuse a file already holding the
  // temporary name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return "Can not write " + path.string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  int error = 0;
  // write may store fewer bytes than asked, so the loop resumes at done; EINTR retries.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // fsync comes before the rename so the new name never points at unwritten data.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and path keeps its old content.
  if (error != 0) {
    ::unlink(temp.c_str());
    return "Can not write " + path.string() + ": " + std::strerror(error);
  }
  return std::nullopt;
}

}  // namespace tw
