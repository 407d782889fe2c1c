#pragma once
// A window of an open file's bytes, read with pread into one buffer that is kept: a reader
// that walks the file a little at a time, forwards or back, reads it in large pieces and never
// holds more than the window. Nothing is mapped, so a file that another program shrinks in place
// only ends sooner: the bytes past its new end read as none.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class ReadWindow {
 public:
  static constexpr std::size_t kDefaultSize = 64 << 10;

  // fd stays the caller's and must stay open while the window is used.
  explicit ReadWindow(int fd, std::size_t size = kDefaultSize);

  // The bytes of the file from offset on, as far as the window holds them: none only where the
  // file ends (or can no longer be read). Moves the window when it does not hold offset; the
  // view lasts until the next call.
  std::string_view at(std::uint64_t offset);
  // The next call reads the file again, for what it holds now.
  void forget() { size_ = 0; }

 private:
  // Where a window that must hold offset begins: at offset when reading on, a little behind it
  // (and most of the window before it) when going back.
  std::uint64_t window_start(std::uint64_t offset) const;
  void fill(std::uint64_t from);

  int fd_;
  std::size_t capacity_;
  std::unique_ptr<char[]> bytes_;  // allocated at the first read
  std::uint64_t from_ = 0;         // the file offset of bytes_[0]
  std::size_t size_ = 0;           // bytes held
};

}  // namespace platform
