#pragma once
// What zifro shows on standard output before the calculator: the program designation for the
// option V, the information box at every start and the prompt, and the closing message.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/display.hpp"
#include "platform/text/text_sink.hpp"

namespace calculator {

inline constexpr int kEscapeKey = 27;

// Reads one key without echo: its character code, or nothing when no key can be read.
using KeyReader = std::function<std::optional<int>()>;

// Runs the start-up for the arguments (without the program name); an exit code when the
// program ends here, nothing when the calculator is to start. With colour the box is drawn
// on a cleared terminal in the calculator's blue.
std::optional<int> start_up(const std::vector<std::string>& args, platform::TextSink& out, const KeyReader& read_key,
                            bool colour);

// The information box: 22 lines of 76 characters, in code page 437.
std::vector<std::string> information_box();

// The information box where the start-up left it on the screen: rows 1 to 22 in light grey
// on blue.
void draw_information_box(platform::Display& display);

// The closing message on standard output after the calculator has ended.
void say_goodbye(platform::TextSink& out);

}  // namespace calculator
