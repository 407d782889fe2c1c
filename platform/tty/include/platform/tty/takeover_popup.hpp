#pragma once
// A terminal smaller than the PC screen: a pop-up that lies over part of it. It shows the
// screen's top left corner as far as it reaches, with the PC colours, and reports any key. The
// cells beneath it that it lets show through are drawn as they were captured.

#include <memory>
#include <vector>

#include "platform/terminal/terminal.hpp"

namespace platform {

// Opens the controlling terminal in raw mode; nullptr when there is none. The terminal's modes
// and its cursor come back when the object goes.
std::unique_ptr<Terminal> open_popup_terminal(const std::vector<CellBeneath>& beneath = {});

}  // namespace platform
