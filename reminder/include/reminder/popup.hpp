#pragma once
// The alarm window inside a tmux pop-up: the resident copy runs this same program file again,
// in a pop-up that covers exactly the window's cells. tmux puts the pop-up's command line and
// environment where every user of the machine can read them, so the window itself goes through
// a file of the user's own in the private runtime directory; the variable names that file.
// That run is recognised only by a random token which the copy puts both into the file and
// onto the command line; no command line a user types reaches it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/private_file.hpp"
#include "reminder/alarm.hpp"

namespace reminder {

inline constexpr const char* kPopupVariable = "KMXMEMO_ALARM_WINDOW";

// What the pop-up run shows, and the resident copy it belongs to (the pop-up closes when that
// copy ends).
struct PopupCall {
  AlarmWindow window;
  int hour = 0;
  int minute = 0;
  int copy_pid = 0;
  // A window of its own shows the whole PC screen; a pop-up over the screen shows the cells of
  // the see-through list as they are beneath (the terminal bytes of each, in that order).
  bool own_window = false;
  std::vector<std::string> beneath;
};

struct PopupLaunch {
  std::vector<std::string> argv;
  std::vector<std::string> env;       // NAME=VALUE
  platform::PrivateFile window_file;  // removed with the launch
};

// The command line and environment that start the pop-up run of program, with the call in a
// new file in private_dir; nullopt when that file cannot be written.
std::optional<PopupLaunch> popup_launch(const std::filesystem::path& private_dir, const std::filesystem::path& program,
                                        const PopupCall& call, const std::string& token);

// A fresh random token.
std::string new_popup_token();

// The pop-up call, if argv and the file the variable names (the variable may be null) make one.
std::optional<PopupCall> popup_call(int argc, const char* const* argv, const char* variable);

}  // namespace reminder
