// Fuzz target: one input is a reminder command line, its arguments separated by NUL bytes (up
// to four), led by one byte that says what the resident package answers. Every call must end
// with one of the program's exit codes; a time handed over must be a time of day (or its
// negative, as the remainder of a negative number keeps its sign), and the alarm window for what
// was handed over must stay within its area of the screen.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/screen.hpp"
#include "reminder/alarm.hpp"
#include "reminder/transient.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using fuzzsupport::check;

class FakePackage final : public reminder::Package {
 public:
  explicit FakePackage(int answer) : answer_(answer) {}
  int install(const reminder::ResidentImage& image) override {
    installed = true;
    this->image = image;
    return answer_ % 3 + 1;
  }
  int remove() override { return answer_ % 4; }
  bool installed = false;
  reminder::ResidentImage image;

 private:
  int answer_;
};

// An appointment file beside the program file, written once, with a line that is due.
const std::filesystem::path& program_path() {
  static const std::filesystem::path path = [] {
    const auto dir = fuzzsupport::work_dir();
    fuzzsupport::put(dir / "KALMERIX.TER", "9503151000Zahnarzt\r\n9503151130B\x81ro\r\n");
    return dir / "KMXMEMO.EXE";
  }();
  return path;
}

bool within(const platform::Rect& area, int row, int col) {
  return row >= area.top && row <= area.bottom && col >= area.left && col <= area.right;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzzsupport::as_text(data, size);
  const int answer = input.empty() ? 0 : static_cast<unsigned char>(input.front());
  if (!input.empty()) input.remove_prefix(1);
  std::vector<std::string> args;
  if (!input.empty()) args = fuzzsupport::split(input, 4);

  FakePackage package(answer);
  const reminder::StartEnvironment env{program_path(), {1995, 3, 15, 9, 29, 0, 0}, answer % 5 == 4 ? 2 : 7};
  platform::StringSink out;
  const int code = reminder::run_transient_start(args, env, package, out);
  check(code == 0 || code == 1 || code == 33 || code == 99, "unknown exit code");
  if (!package.installed) return 0;

  const reminder::AlarmTime alarm = package.image.alarm;
  check(alarm.hour > -24 && alarm.hour < 24 && alarm.minute > -60 && alarm.minute < 60, "alarm time out of range");
  platform::Screen screen;
  const platform::Screen blank = screen;
  reminder::draw_alarm_window(screen, package.image.window, alarm.hour, alarm.minute);
  for (int row = 0; row < platform::kScreenRows; ++row)
    for (int col = 0; col < platform::kScreenCols; ++col)
      if (!within(reminder::kAlarmArea, row, col))
        check(screen.at(row, col) == blank.at(row, col), "alarm window drawn outside its area");
  return 0;
}
