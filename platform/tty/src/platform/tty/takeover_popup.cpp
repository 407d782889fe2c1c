#include "platform/tty/takeover_popup.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/files/dos_file.hpp"
#include "platform/files/unique_fd.hpp"
#include "platform/terminal/text_style.hpp"
#include "platform/text/cp437.hpp"
#include "platform/tty/ansi.hpp"
#include "platform/tty/draw_strings.hpp"

namespace platform {
namespace {

// A key whose bytes carry no character (Ctrl+@ sends 0); any key ends what waits here.
constexpr keys::Key kNulKey = 0x0300;

// A terminal that is gone ends the pop-up at its next read.
void write_all(int fd, std::string_view bytes) { (void)platform::write_all(fd, bytes.data(), bytes.size()); }

using AttributeBytes = std::array<std::string, 256>;

// What each attribute sends: as the terminal's description has it (bright colours bold only
// where it has 8 colours), or plain sequences where the terminal has no description.
AttributeBytes attribute_bytes_of(int fd) {
  AttributeBytes bytes;
  const bool described = tty::load_description(fd);
  for (int attr = 0; attr < 256; ++attr) {
    const auto pc = static_cast<std::uint8_t>(attr);
    bytes[pc] = described ? tty::attribute_bytes(pc) : tty::plain_sgr(pc);
  }
  return bytes;
}

class PopupTerminal final : public Terminal {
 public:
  PopupTerminal(UniqueFd tty, const termios& saved, std::vector<CellBeneath> beneath)
      : tty_(std::move(tty)),
        saved_(saved),
        attribute_bytes_(attribute_bytes_of(tty_.get())),
        beneath_(std::move(beneath)) {}
  PopupTerminal(const PopupTerminal&) = delete;
  PopupTerminal& operator=(const PopupTerminal&) = delete;

  ~PopupTerminal() override {
    write_all(tty_.get(), "\x1b[0m\x1b[?25h");
    tcsetattr(tty_.get(), TCSADRAIN, &saved_);
  }

  void present(const Screen& screen) override {
    winsize size{};
    if (ioctl(tty_.get(), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    const int rows = std::min<int>(size.ws_row, kScreenRows);
    const int cols = std::min<int>(size.ws_col, kScreenCols);
    std::string out = "\x1b[?25l";
    for (int row = 0; row < rows; ++row) {
      out += "\x1b[" + std::to_string(row + 1) + ";1H";
      int attr = -1;
      for (int col = 0; col < cols; ++col) {
        const Cell& cell = screen.at(row, col);
        if (cell.attr != attr) out += attribute_bytes_[cell.attr];
        attr = cell.attr;
        append_utf8(out, cp437_glyph(cell.ch));
      }
    }
    for (const CellBeneath& cell : beneath_) {
      if (cell.at.row < rows && cell.at.col < cols) {
        out += "\x1b[" + std::to_string(cell.at.row + 1) + ";" + std::to_string(cell.at.col + 1) + "H" +
               std::string(tty::kResetColours) + cell.bytes;
      }
    }
    out += "\x1b[0m";
    const Cursor& cursor = screen.cursor();
    if (cursor.visible && cursor.row < rows && cursor.col < cols) {
      out += "\x1b[" + std::to_string(cursor.row + 1) + ";" + std::to_string(cursor.col + 1) + "H\x1b[?25h";
    }
    write_all(tty_.get(), out);
  }

  InputEvent poll(int timeout_ms) override {
    pollfd p{tty_.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, timeout_ms);
    if (ready <= 0) return {};
    if (p.revents & POLLIN) {
      unsigned char bytes[64];
      const ssize_t n = ::read(tty_.get(), bytes, sizeof bytes);
      if (n > 0) {
        const keys::Key key = keys::from_char(bytes[0]);
        return InputEvent::of_key(key != 0 ? key : kNulKey);
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
    }
    return {InputEvent::Kind::hangup, 0, {}};
  }

  bool has_mouse() const override { return false; }
  void set_pointer_visible(bool) override {}
  void bell() override { write_all(tty_.get(), "\a"); }

 private:
  UniqueFd tty_;
  termios saved_;
  AttributeBytes attribute_bytes_;
  std::vector<CellBeneath> beneath_;
};

}  // namespace

std::unique_ptr<Terminal> open_popup_terminal(const std::vector<CellBeneath>& beneath) {
  UniqueFd tty(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
  termios saved{};
  if (!tty.valid() || tcgetattr(tty.get(), &saved) != 0) return nullptr;
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(tty.get(), TCSADRAIN, &raw);
  return std::make_unique<PopupTerminal>(std::move(tty), saved, beneath);
}

}  // namespace platform
