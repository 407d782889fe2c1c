#pragma once
// Writing DOS text files and the file handles behind them. Every newline written goes to disk
// as CR LF; a Ctrl-Z is never written. Writers report failures (disk full, file size limit)
// through their result and errno-style codes, never by ending the program.

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/files/unique_fd.hpp"

namespace platform {

// Writes all bytes, retrying short writes; false with errno set on failure.
bool write_all(int fd, const char* data, std::size_t size);

// Copies every byte of from (from its offset 0) to the current end of to, and starts the bytes
// copied on their way to the disk as it goes on, so that an fsync after it finds most of them
// written: the disk works while the copy still runs.
bool copy_all(int from, int to);

// Buffers text and writes it to a file descriptor with each '\n' as CR LF.
class DosTextWriter {
 public:
  explicit DosTextWriter(int fd, std::size_t buffer_size = 128 * 1024);

  // Appends text; nothing more is written once a write has failed.
  void write(std::string_view text);
  // Appends bytes that are already what write() would make of them (CR LF line ends), as they
  // stand; a long stretch goes out from where it is, without a copy into the buffer.
  void write_written(std::string_view bytes);
  // Writes out the buffer; false when any write so far failed.
  bool flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  void put(const char* data, std::size_t size);
  void drain();

  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

// While it lives, exceeding the file size limit makes writes fail with EFBIG instead of
// ending the program through SIGXFSZ.
class FileSizeSignalGuard {
 public:
  FileSizeSignalGuard();
  ~FileSizeSignalGuard();
  FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
  FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;

 private:
  struct sigaction saved_ {};
  bool restore_ = false;
};

}  // namespace platform
