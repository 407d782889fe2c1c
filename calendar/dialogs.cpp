#include "calendar/dialogs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "calendar/store.hpp"
#include "kit/datetext.hpp"
#include "kit/error.hpp"
#include "kit/keywait.hpp"
#include "kit/window.hpp"

namespace calendar {

namespace {

namespace keys = platform::keys;

constexpr int kKitExitCode = 255;
constexpr std::uint8_t kShadowAttr = 0x08;

}  // namespace

std::optional<ProgramExit> error_exit_request(int code, kit::Error kit_error) {
  if (code == 0) return std::nullopt;
  ProgramExit end;
  if (code == 1) {
    end.code = kKitExitCode;
    end.to_stderr = "\a\n" + std::string(kKitErrorPrefix) + std::string(kit::error_message(kit_error)) + "!\a\n";
  } else {
    end.code = code;
    end.to_stdout = "\nFehler " + std::to_string(code) + "\n";
  }
  return end;
}

void error_exit(kit::Desk& desk, int code) {
  // The kit's error is read before the clean-up and the throw, so the message belongs to the
  // failure that led here.
  auto end = error_exit_request(code, desk.last_error());
  if (!end) return;
  if (code != 1) temp_file_cleanup();
  throw *end;
}

void end_program(int code) { throw ProgramExit{code, {}, {}}; }

int finish(const ProgramExit& end, std::ostream& out, std::ostream& err) {
  out << end.to_stdout << std::flush;
  err << end.to_stderr << std::flush;
  return end.code;
}

void temp_file_cleanup() {
  // Looked at, never opened: a symlink, FIFO or directory of that name, or another user's file,
  // is not ours to empty or remove.
  struct stat named {};
  if (::lstat(kTempFileName, &named) != 0) return;
  if (S_ISREG(named.st_mode) && named.st_uid == ::geteuid()) ::unlink(kTempFileName);
}

SavedScreen screen_save(kit::Desk& desk, std::uint8_t attr) {
  SavedScreen saved;
  // The copy is taken before anything is cleared: if memory runs out here, the screen still holds
  // its old contents.
  try {
    saved.cells.assign(desk.screen().cells().begin(), desk.screen().cells().end());
  } catch (const std::bad_alloc&) {
    desk.set_error(kit::Error::memory);
    error_exit(desk, 3);
  }
  saved.cursor = desk.screen().cursor();
  for (int r = 0; r < platform::kScreenRows; ++r)
    for (int c = 0; c < platform::kScreenCols; ++c) desk.put(r, c, ' ', attr);
  return saved;
}

void screen_restore(kit::Desk& desk, const SavedScreen& saved) {
  // std::copy does not check its target, so a copy of another size, such as an empty SavedScreen,
  // must not reach it.
  if (saved.cells.size() != desk.screen().cells().size()) {
    desk.set_error(kit::Error::memory);
    error_exit(desk, 3);
    // error_exit is not declared noreturn, as it returns for code 0; this return keeps the copy
    // below out of reach in any case.
    return;
  }
  std::copy(saved.cells.begin(), saved.cells.end(), desk.screen().cells().begin());
  desk.screen().cursor() = saved.cursor;
}

void window_shadow(kit::Desk& desk) { kit::shadow(desk, kShadowAttr); }

void tone(kit::Desk& desk, std::uint16_t divisor) { desk.speaker().tone(divisor); }

kit::KeyFunction form_key_filter(kit::Key* last_key) {
  return [last_key](kit::Desk& desk) -> kit::Key {
    const kit::Key key = kit::get_key(desk);
    if (last_key) *last_key = key;
    if (key == keys::kF10) return keys::kCtrlEnter;
    if (key != keys::kF9) return key;
    const std::string today = kit::date_text(desk.clock().now(), 2);
    kit::type_keys(desk, std::string_view(today).substr(1));
    return keys::from_char(static_cast<std::uint8_t>(today[0]));
  };
}

}  // namespace calendar
