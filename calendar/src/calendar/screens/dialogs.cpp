#include "calendar/screens/dialogs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <string>

#include "calendar/data/store.hpp"
#include "kit/datetext.hpp"
#include "kit/error.hpp"
#include "kit/keywait.hpp"
#include "kit/screen_copy.hpp"
#include "kit/window.hpp"
#include "platform/text/text_format.hpp"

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
  auto end = error_exit_request(code, desk.last_error());
  if (!end) return;
  if (code != 1) temp_file_cleanup();
  throw *end;
}

void end_program(int code) { throw ProgramExit{code, {}, {}}; }

int finish(const ProgramExit& end, TextOut& out, TextOut& err) {
  out.write_native(end.to_stdout);
  out.flush();
  err.write_native(end.to_stderr);
  err.flush();
  return end.code;
}

void temp_file_cleanup() {
  // Looked at, never opened: a symlink, FIFO or directory of that name, another user's file or
  // a file with another name as well is not ours to remove, just as a change would not use it.
  struct stat named {};
  if (::lstat(kTempFileName, &named) != 0) return;
  if (S_ISREG(named.st_mode) && named.st_uid == ::geteuid() && named.st_nlink == 1) ::unlink(kTempFileName);
}

kit::ScreenCopy screen_save(kit::Desk& desk, std::uint8_t attr) {
  std::optional<kit::ScreenCopy> saved = kit::copy_screen(desk);
  if (!saved) {
    error_exit(desk, 3);
    return {};
  }
  for (int r = 0; r < platform::kScreenRows; ++r)
    for (int c = 0; c < platform::kScreenCols; ++c) desk.put(r, c, ' ', attr);
  return std::move(*saved);
}

void screen_restore(kit::Desk& desk, const kit::ScreenCopy& saved) {
  if (!kit::put_screen(desk, saved)) error_exit(desk, 3);
}

void window_shadow(kit::Desk& desk) { kit::shadow(desk, kShadowAttr); }

void tone(kit::Desk& desk, std::uint16_t divisor) { desk.speaker().tone(divisor); }

namespace {

enum class DatePart { day, month, year };

// The part of a date a pair of digit positions holds, told by its first position.
std::optional<DatePart> part_of(const kit::PictureSlot& first, const kit::PictureSlot& second) {
  if (second.kind != kit::PictureSlot::Kind::digit) return std::nullopt;
  if (first.kind == kit::PictureSlot::Kind::digit) return DatePart::year;
  if (first.kind != kit::PictureSlot::Kind::one_of) return std::nullopt;
  if (first.chars == "0123") return DatePart::day;
  if (first.chars == "01") return DatePart::month;
  return std::nullopt;
}

bool digit_slot(const kit::PictureSlot& slot) {
  if (slot.kind == kit::PictureSlot::Kind::digit) return true;
  return slot.kind == kit::PictureSlot::Kind::one_of && slot.chars.find_first_not_of("0123456789") == std::string::npos;
}

// The date parts of a date field in their order; empty for any other field.
std::vector<DatePart> date_parts(const kit::Picture& picture) {
  std::vector<DatePart> parts;
  std::vector<const kit::PictureSlot*> run;
  auto close_run = [&]() -> bool {
    if (run.empty()) return true;
    if (run.size() != 2) return false;
    const auto part = part_of(*run[0], *run[1]);
    run.clear();
    if (!part || std::find(parts.begin(), parts.end(), *part) != parts.end()) return false;
    parts.push_back(*part);
    return true;
  };
  for (const auto& slot : picture.slots) {
    if (slot.is_input()) {
      run.push_back(&slot);
      continue;
    }
    if (!close_run()) return {};
  }
  if (!close_run()) return {};
  const auto has = [&](DatePart p) { return std::find(parts.begin(), parts.end(), p) != parts.end(); };
  if (!has(DatePart::month) || (!has(DatePart::day) && !has(DatePart::year))) return {};
  return parts;
}

}  // namespace

std::vector<kit::Key> f9_keys(const kit::Picture& picture, const platform::DateTime& today) {
  std::vector<kit::Key> typed;
  const auto type = [&typed](std::string_view text) {
    for (const char ch : text) typed.push_back(keys::from_char(static_cast<std::uint8_t>(ch)));
  };
  const auto parts = date_parts(picture);
  if (!parts.empty()) {
    typed.push_back(keys::kHome);
    typed.insert(typed.end(), static_cast<std::size_t>(picture.stored_length()), keys::kDelete);
    for (const DatePart part : parts) {
      const int value = part == DatePart::day ? today.day : part == DatePart::month ? today.month : today.year % 100;
      type(platform::format("%02d", value));
    }
    return typed;
  }
  for (const auto& slot : picture.slots)
    if (slot.is_input() && !digit_slot(slot)) {
      type(kit::date_text(today, 2));
      return typed;
    }
  return typed;
}

kit::FieldKeyFunction form_key_filter(kit::Key* last_key) {
  return [last_key](kit::Desk& desk, const kit::Picture& picture) -> kit::Key {
    const kit::Key key = kit::get_key(desk);
    if (last_key) *last_key = key;
    if (key == keys::kF10) return keys::kCtrlEnter;
    if (key != keys::kF9) return key;
    const std::vector<kit::Key> typed = f9_keys(picture, desk.clock().now());
    if (typed.empty()) return key;
    // Ahead of whatever else is queued: F9 types where it was pressed.
    kit::type_keys_ahead(desk, std::span(typed).subspan(1));
    return typed.front();
  };
}

}  // namespace calendar
