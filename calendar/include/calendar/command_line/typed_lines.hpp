#pragma once
// Where the command-line functions read what the user types: a line, ended with Return.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace calendar {

class TypedLines {
 public:
  virtual ~TypedLines() = default;
  // Reads one line and returns it without its line end; at the end of the input, what was
  // left of it (empty when nothing was).
  virtual std::string read_line() = 0;
};

// Standard input (or another descriptor), read a byte at a time: the line is all that is taken,
// and whatever the user typed after it stays for the next reader of the descriptor.
class FdTypedLines final : public TypedLines {
 public:
  explicit FdTypedLines(int fd) : fd_(fd) {}
  std::string read_line() override;

 private:
  int fd_;
};

// Lines from a text, for tests; rest() is what has not been read yet.
class StringTypedLines final : public TypedLines {
 public:
  explicit StringTypedLines(std::string text = {}) : text_(std::move(text)) {}
  std::string read_line() override;
  std::string_view rest() const { return std::string_view(text_).substr(read_); }

 private:
  std::string text_;
  std::size_t read_ = 0;
};

}  // namespace calendar
