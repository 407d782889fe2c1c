#include "calendar/printing/print_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>

#include "calendar/data/store.hpp"
#include "calendar/files/guarded_files.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/processes/spooler_pipe.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"

namespace calendar {
namespace {

// The spooler gets its input in pieces of about this size.
constexpr std::size_t kSpoolerPiece = 64 * 1024;

// A DOS text file or device: code page 437 as it stands, each line end CR LF.
class FileOutput final : public PrintOutput {
 public:
  explicit FileOutput(platform::UniqueFd fd) : fd_(std::move(fd)), writer_(fd_.get()) {}

  void layout(std::string_view text) override { writer_.write(text); }
  void data(std::string_view bytes) override { writer_.write(bytes); }
  bool finish() override {
    const bool written = writer_.flush();
    return fd_.close() && written;
  }

 private:
  platform::FileSizeSignalGuard size_signal_;
  platform::UniqueFd fd_;
  platform::DosTextWriter writer_;
};

// The spooler: UTF-8, LF line ends, form feeds; every other byte as its glyph.
class SpoolerOutput final : public PrintOutput {
 public:
  SpoolerOutput() : pipe_(kSpoolerProgram, {}) {}
  bool started() const { return pipe_.started(); }

  void layout(std::string_view text) override {
    for (const char c : text) {
      if (c == '\n' || c == '\f') {
        buffer_ += c;
      } else {
        platform::append_utf8(buffer_, platform::cp437_glyph(static_cast<std::uint8_t>(c)));
      }
    }
    drain_when_full();
  }
  void data(std::string_view bytes) override {
    for (const char c : bytes) platform::append_utf8(buffer_, platform::cp437_glyph(static_cast<std::uint8_t>(c)));
    drain_when_full();
  }
  bool finish() override {
    drain();
    return pipe_.finish();
  }

 private:
  void drain_when_full() {
    if (buffer_.size() >= kSpoolerPiece) drain();
  }
  void drain() {
    pipe_.write(buffer_);
    buffer_.clear();
  }

  platform::SpoolerPipe pipe_;
  std::string buffer_;
};

// Opened without emptying it, so that a name leading to one of the program's files (by a hard
// link, say) is found before anything is lost; a FIFO without a reader fails at once instead of
// waiting. The name is looked at before the open too, which would create a guarded file that is
// missing.
platform::UniqueFd open_print_file(const std::string& printer, const ProgramFiles& files) {
  const platform::FileGuard guarded = guarded_files(files);
  if (guarded.reaches(printer)) return {};
  const mode_t mode = mode_within({files.appointments, files.birthdays});
  platform::UniqueFd fd(::open(printer.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (!fd.valid() || guarded.holds(fd.get())) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return {};
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  if (S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0) return {};
  return fd;
}

}  // namespace

std::unique_ptr<PrintOutput> open_printer(const std::string& printer, const ProgramFiles& files) {
  if (is_printer_device(printer)) {
    auto spooler = std::make_unique<SpoolerOutput>();
    if (!spooler->started()) return nullptr;
    return spooler;
  }
  platform::UniqueFd fd = open_print_file(printer, files);
  if (!fd.valid()) return nullptr;
  return std::make_unique<FileOutput>(std::move(fd));
}

}  // namespace calendar
