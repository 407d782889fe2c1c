// zifro: the mouse calculator.
#include <string>
#include <vector>

#include "calculator/app.hpp"
#include "calculator/startup.hpp"
#include "platform/terminal/raw_key.hpp"
#include "platform/text/text_sink.hpp"
#include "platform/tty/tty.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  platform::TextSink& out = platform::standard_output();
  if (auto code = calculator::start_up(args, out, platform::read_key_without_echo, platform::stdout_is_terminal()))
    return *code;
  // The calculator draws on the terminal's own screen, so that what it leaves there (the last
  // calculation, or the message that a mouse is missing) stays in sight after it has ended.
  auto terminal = platform::open_terminal({.mouse = true, .alternate_screen = false, .ask_for_room = true});
  if (!terminal) return 1;
  auto speaker = platform::open_speaker(terminal.get());
  const int code = calculator::run_calculator(*terminal, *speaker);
  speaker.reset();
  terminal.reset();
  if (code == 0) calculator::say_goodbye(out);
  return code;
}
