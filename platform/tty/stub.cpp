#include "platform/tty/tty.hpp"

namespace platform {

std::unique_ptr<Terminal> open_terminal(const TerminalOptions&) { return nullptr; }
std::unique_ptr<Speaker> open_speaker(Terminal*) { return std::make_unique<SilentSpeaker>(); }

}  // namespace platform
