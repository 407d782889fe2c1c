#pragma once
// The resident package: one copy of a program waits in the background per user and has its
// check called about once a second.
//
// A resident copy holds an exclusive lock on a file named after its identification string in
// the user's runtime directory: $XDG_RUNTIME_DIR when it is the user's own (no link, nobody
// else may enter it), else a directory of the user's own in the home directory
// ($XDG_STATE_HOME/kalmerix, else ~/.local/state/kalmerix); the file holds the copy's process id. A lock file that
// nobody holds (left by a copy that crashed) counts as no copy.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/unique_fd.hpp"

namespace reminder::terminal {

class Residence {
 public:
  // The mode that asks for periodic calls of the check, the only one this platform offers:
  // a hot key cannot reach a program in the background.
  static constexpr int kPeriodic = 1;

  // Results of install when the program does not go resident.
  static constexpr int kAlreadyLoaded = 1;
  static constexpr int kNoRuntimeDir = 2;
  static constexpr int kNoLockFile = 3;
  static constexpr int kCannotFork = 4;
  static constexpr int kModeUnsupported = 5;

  // Results of remove.
  static constexpr int kRemoved = 0;
  static constexpr int kNotLoaded = 2;
  static constexpr int kCannotRemove = 3;

  explicit Residence(std::string identification) : id_(std::move(identification)) {}
  ~Residence() = default;
  Residence(const Residence&) = delete;
  Residence& operator=(const Residence&) = delete;

  // Makes the program resident: standard output is flushed, the process splits, the part in
  // the foreground ends with exit code 0 at once and the copy in the background (standard
  // input and output on /dev/null, its own process group, same session and terminal) calls
  // check about once a second until it is removed. Returns only when that did not happen.
  int install(int mode, const std::function<void()>& check);

  // Ends the resident copy and waits until it is gone. Called inside the copy's check, it
  // ends the copy itself as soon as the check returns.
  int remove();

  // Whether the resident copy has been asked to end; long waits inside the check look at it.
  static bool end_requested();

  // Sets up the copy's signal handling again, after code that changed it: what the terminal
  // sends is ignored, SIGTERM asks the copy to end.
  static void set_resident_signals();

  // Whether a process still runs (a zombie counts as gone).
  static bool process_alive(int pid);
  static int current_pid();

  // The directory of the lock file, created (with its parents, mode 0700) when asked; nullopt
  // when it is missing and not to be created, or not the user's own: a symbolic link, another
  // user's, or open to the group or others.
  static std::optional<std::filesystem::path> runtime_dir(bool create);
  std::filesystem::path lock_file(const std::filesystem::path& dir) const { return dir / (id_ + ".lock"); }

 private:
  [[noreturn]] void run_resident(platform::UniqueFd lock, const std::function<void()>& check);

  std::string id_;
  bool resident_ = false;  // this process is the resident copy
  bool removed_ = false;
  platform::UniqueFd lock_;
};

}  // namespace reminder::terminal
