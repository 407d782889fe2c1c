#pragma once
// Where a program's command-line end writes: text that is ready for the terminal as it stands
// (UTF-8 with LF line ends), kept until it is flushed and then written in one go.

#include <string>
#include <string_view>

namespace platform {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;
  // Hands everything written so far on, before the program waits, splits into a copy in the
  // background, or ends.
  virtual void flush() {}

  TextSink& operator<<(std::string_view text) {
    write(text);
    return *this;
  }
  TextSink& operator<<(char ch) {
    write(std::string_view(&ch, 1));
    return *this;
  }
  // A number is formatted first (platform/text/text_format.hpp); it is never taken for a character.
  TextSink& operator<<(int) = delete;
};

// A file descriptor. A closed or full output loses the rest of the text, as on DOS.
class FdSink final : public TextSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { flush(); }
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;
  void write(std::string_view text) override;
  void flush() override;

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  int fd_;
  std::string buffer_;
};

// Keeps the text, for tests.
class StringSink final : public TextSink {
 public:
  void write(std::string_view more) override { text.append(more); }
  std::string text;
};

// The process's standard output. The residence flushes it before the process splits, so that
// nothing written before is lost or written twice.
FdSink& standard_output();

}  // namespace platform
