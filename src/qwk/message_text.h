#pragma once
// The lines of a message held as one text: the bytes once, each line ended by
// 0xE3 as in the message file (a last line taken over from a message may go
// without), and where every 64th line starts. What it
// takes grows with the message's bytes, an empty line costing one byte and
// an eighth, where a string per line would cost 32 or more.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class MessageText {
 public:
  // Lines found from this many to this many.
  static constexpr std::size_t kStride = 64;

  MessageText() = default;
  // The lines given; a 0xE3 inside one would end it there.
  MessageText(std::initializer_list<std::string_view> lines);
  MessageText(const std::vector<std::string>& lines);  // NOLINT: lines convert freely
  // A message text as its text blocks hold it, taken over without a copy:
  // the lines SplitText gives (cut at each 0xE3; after the last one,
  // padding of spaces and NULs, and a last line without its 0xE3 kept).
  static MessageText FromText(std::string text);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Line i (from 0), valid while the text is not changed.
  std::string_view Line(std::size_t i) const;
  // Where line i starts, for LineAt and NextLineStart.
  std::size_t OffsetOf(std::size_t i) const;
  std::string operator[](std::size_t i) const { return std::string(Line(i)); }
  void Append(std::string_view line);
  void clear() { *this = MessageText(); }
  // The lines as held: each ended by 0xE3 (the last one perhaps not).
  std::string_view Bytes() const { return text_; }
  // Bytes the text and its line index hold (their capacity).
  std::size_t MemoryBytes() const {
    return text_.capacity() + starts_.capacity() * sizeof(std::uint64_t);
  }

  // Lines in order, each as a string; for the line views themselves walk
  // with Line or NextLineStart.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;
    const_iterator() = default;
    const_iterator(const MessageText* text, std::size_t index, std::size_t offset)
        : text_(text), index_(index), offset_(offset) {}
    std::string operator*() const { return std::string(text_->LineAt(offset_)); }
    const_iterator& operator++() {
      offset_ = text_->NextLineStart(offset_);
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const MessageText* text_ = nullptr;
    std::size_t index_ = 0;
    std::size_t offset_ = 0;
  };
  const_iterator begin() const { return {this, 0, 0}; }
  const_iterator end() const { return {this, count_, text_.size()}; }

  // Walking the lines in order: the line that starts at offset, and the
  // offset of the next one.
  std::string_view LineAt(std::size_t offset) const;
  std::size_t NextLineStart(std::size_t offset) const;

 private:
  std::string text_;                  // every line followed by 0xE3
  std::vector<std::uint64_t> starts_;  // offset of line k * kStride
  std::size_t count_ = 0;
};

}  // namespace tw
