#pragma once
// Where the command-line functions write. The program composes its texts in code page 437 with
// '\n' line ends; the standard output of this platform gets them as UTF-8 with LF line ends.

#include <string>
#include <string_view>

#include "platform/text/text_sink.hpp"

namespace calendar {

class TextOut {
 public:
  virtual ~TextOut() = default;
  // Program text in code page 437.
  virtual void write(std::string_view cp437) = 0;
  // Text that is already in the system's own encoding: paths and command-line arguments.
  virtual void write_native(std::string_view text) = 0;
  // Hands everything written so far on, before the program waits or ends.
  virtual void flush() {}
};

// Standard output (or another descriptor), buffered in large blocks.
class FdTextOut final : public TextOut {
 public:
  explicit FdTextOut(int fd) : sink_(fd) {}
  void write(std::string_view cp437) override;
  void write_native(std::string_view text) override { sink_.write(text); }
  void flush() override { sink_.flush(); }

 private:
  platform::FdSink sink_;
};

// Keeps the text for tests: code page 437 as written, native text as it came.
class StringTextOut final : public TextOut {
 public:
  void write(std::string_view cp437) override { text.append(cp437); }
  void write_native(std::string_view native) override { text.append(native); }
  std::string text;
};

}  // namespace calendar
