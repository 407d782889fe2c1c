#include "platform/files/dos_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// How much the copy copies before it starts those bytes to the disk: enough for the disk to
// take in large writes, little enough that the fsync after the last stretch waits little.
constexpr std::size_t kFlushStretch = 4 * 1024 * 1024;

// Starts what a copy writes on its way to the disk, a stretch at a time, without waiting.
class Writeback {
 public:
  explicit Writeback(int fd) : fd_(fd), at_(::lseek(fd, 0, SEEK_CUR)) {}

  void wrote(std::size_t n) {
    pending_ += n;
    if (pending_ < kFlushStretch || at_ < 0) return;
    (void)::sync_file_range(fd_, at_, static_cast<off_t>(pending_), SYNC_FILE_RANGE_WRITE);
    at_ += static_cast<off_t>(pending_);
    pending_ = 0;
  }

 private:
  int fd_;
  off_t at_;  // where the bytes not yet started begin (negative: not known, none are started)
  std::size_t pending_ = 0;
};

bool copy_by_reading(int from, int to, Writeback& writeback) {
  std::vector<char> buffer(128 * 1024);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(to, buffer.data(), static_cast<std::size_t>(n))) return false;
    writeback.wrote(static_cast<std::size_t>(n));
  }
}

}  // namespace

// The kernel copies without a trip through user space where it can; otherwise read and write.
// Only the bytes the source holds are asked for: asking for more at the file size limit fails.
bool copy_all(int from, int to) {
  struct stat st {};
  if (::fstat(from, &st) != 0 || ::lseek(from, 0, SEEK_SET) != 0) return false;
  Writeback writeback(to);
  auto left = static_cast<std::size_t>(st.st_size);
  bool first = true;
  while (left > 0) {
    const std::size_t ask = std::min(left, kFlushStretch);
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, ask, 0);
    if (n > 0) {
      left -= static_cast<std::size_t>(n);
      first = false;
      writeback.wrote(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) break;  // the source got shorter: what follows is read normally
    if (errno == EINTR) continue;
    if (first && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) break;
    return false;
  }
  return copy_by_reading(from, to, writeback);
}

DosTextWriter::DosTextWriter(int fd, std::size_t buffer_size)
    : fd_(fd), buffer_(std::max<std::size_t>(buffer_size, 256)) {}

void DosTextWriter::drain() {
  if (used_ > 0 && error_ == 0 && !write_all(fd_, buffer_.data(), used_)) error_ = errno ? errno : EIO;
  used_ = 0;
}

void DosTextWriter::put(const char* data, std::size_t size) {
  while (size > 0) {
    if (used_ == buffer_.size()) drain();
    const std::size_t n = std::min(size, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, data, n);
    used_ += n;
    data += n;
    size -= n;
  }
}

void DosTextWriter::write(std::string_view text) {
  if (error_ != 0) return;
  while (!text.empty()) {
    const auto* nl = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    if (!nl) {
      put(text.data(), text.size());
      return;
    }
    const auto line = static_cast<std::size_t>(nl - text.data());
    put(text.data(), line);
    put("\r\n", 2);
    text.remove_prefix(line + 1);
  }
}

void DosTextWriter::write_written(std::string_view bytes) {
  if (error_ != 0) return;
  if (bytes.size() < buffer_.size() - used_) {
    put(bytes.data(), bytes.size());
    return;
  }
  drain();
  if (error_ == 0 && !write_all(fd_, bytes.data(), bytes.size())) error_ = errno ? errno : EIO;
}

bool DosTextWriter::flush() {
  drain();
  return error_ == 0;
}

FileSizeSignalGuard::FileSizeSignalGuard() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  restore_ = ::sigaction(SIGXFSZ, &ignore, &saved_) == 0;
}

FileSizeSignalGuard::~FileSizeSignalGuard() {
  if (restore_) ::sigaction(SIGXFSZ, &saved_, nullptr);
}

}  // namespace platform
