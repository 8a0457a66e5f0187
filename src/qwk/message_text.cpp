#include "qwk/message_text.h"

#include <cstring>

#include "qwk/message_header.h"

namespace tw {

MessageText::MessageText(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) Append(line);
}

MessageText::MessageText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Append(line);
}

void MessageText::Append(std::string_view line) {
  // A last line taken over without its 0xE3 gets it now.
  if (!text_.empty() && text_.back() != kLineEnd) text_.push_back(kLineEnd);
  if (count_ % kStride == 0) starts_.push_back(text_.size());
  text_.append(line);
  text_.push_back(kLineEnd);
  ++count_;
}

MessageText MessageText::FromText(std::string text) {
  MessageText out;
  // Many boards end the last line with padding instead of 0xE3: what it
  // holds besides padding is still part of the message.
  const std::size_t lastEnd = text.rfind(kLineEnd);
  const std::size_t restStart = lastEnd == std::string::npos ? 0 : lastEnd + 1;
  const std::size_t lastText = text.find_last_not_of(std::string_view(" \0", 2));
  // The last line keeps no 0xE3 of its own: adding one could double the
  // text's memory for a moment.
  text.resize(lastText != std::string::npos && lastText >= restStart ? lastText + 1 : restStart);
  // Only much padding is worth the copy that giving it back takes.
  if (text.capacity() - text.size() > text.size() / 8 + 4096) text.shrink_to_fit();
  out.text_ = std::move(text);
  const char* data = out.text_.data();
  const std::size_t size = out.text_.size();
  std::size_t offset = 0;
  while (offset < size) {
    if (out.count_ % kStride == 0) out.starts_.push_back(offset);
    // Runs of empty lines are common enough (and can be millions long) to
    // be taken a byte at a time.
    if (data[offset] == kLineEnd) {
      ++offset;
      ++out.count_;
      continue;
    }
    const void* end = std::memchr(data + offset, kLineEnd, size - offset);
    offset = end ? static_cast<std::size_t>(static_cast<const char*>(end) - data) + 1 : size;
    ++out.count_;
  }
  out.starts_.shrink_to_fit();
  return out;
}

std::string_view MessageText::LineAt(std::size_t offset) const {
  if (offset >= text_.size()) return {};
  const std::size_t end = text_.find(kLineEnd, offset);
  return std::string_view(text_).substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

std::size_t MessageText::NextLineStart(std::size_t offset) const {
  if (offset >= text_.size()) return text_.size();
  const std::size_t end = text_.find(kLineEnd, offset);
  return end == std::string::npos ? text_.size() : end + 1;
}

std::size_t MessageText::OffsetOf(std::size_t i) const {
  if (i >= count_) return text_.size();
  std::size_t offset = starts_[i / kStride];
  for (std::size_t k = i % kStride; k > 0; --k) offset = NextLineStart(offset);
  return offset;
}

std::string_view MessageText::Line(std::size_t i) const { return i < count_ ? LineAt(OffsetOf(i)) : std::string_view(); }

}  // namespace tw
