#pragma once
// The resident package: one copy of a program waits in the background per user and has its
// check called about once a second; and the terminal that copy was started from, through which
// it shows itself later over whatever runs there.
//
// A resident copy holds an exclusive lock on a file named after its identification string in
// the user's runtime directory ($XDG_RUNTIME_DIR, else a private directory of the user's own
// under /tmp); the file holds the copy's process id. A lock file that nobody holds (left by a
// copy that crashed) counts as no copy.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace platform {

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

  // Whether a process still runs (a zombie counts as gone).
  static bool process_alive(int pid);
  static int current_pid();

  // The directory of the lock file; nullopt when it is missing and not to be created, or not
  // the user's own.
  static std::optional<std::filesystem::path> runtime_dir(bool create);
  std::filesystem::path lock_file(const std::filesystem::path& dir) const { return dir / (id_ + ".lock"); }

 private:
  [[noreturn]] void run_resident(int lock_fd, const std::function<void()>& check);

  std::string id_;
  bool resident_ = false;  // this process is the resident copy
  bool removed_ = false;
  int lock_fd_ = -1;
};

// The terminal a resident copy was started from, reached again from the background.
class HomeTerminal {
 public:
  virtual ~HomeTerminal() = default;

  enum class Owner { shell, other_program, gone };

  enum class Popup { shown, not_shown, failed, no_server };

  // Whether the copy was started inside tmux.
  virtual bool in_tmux() const = 0;
  // Runs argv (with the extra NAME=VALUE environment) in a borderless tmux pop-up over the
  // area of the screen of the most recently active client and waits until it closes: shown
  // when it ran and ended with exit code 0, failed when it did not; not_shown at once when no
  // client of at least min_width columns is attached; no_server when the tmux server has gone.
  virtual Popup popup(const Rect& area, int min_width, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env) = 0;
  // Who has the terminal now: the shell at its prompt, a program started from it, or nobody
  // (the terminal was closed).
  virtual Owner owner() = 0;
  // Borrows the terminal while the shell owns it: stops the shell, takes the terminal's
  // foreground, runs use with standard input and output on the terminal, then gives all back
  // and lets the shell go on. False, without calling use, when the shell does not own it or
  // does not stay stopped (a tmux server continues its panes' stopped shells at once, and a
  // running shell would read the key and end on the error).
  virtual bool take_over(const std::function<void()>& use) = 0;
};

// The home terminal of this process: the controlling terminal and $TMUX as they are now.
class PosixHomeTerminal final : public HomeTerminal {
 public:
  PosixHomeTerminal();
  bool in_tmux() const override { return !tmux_socket_.empty(); }
  Popup popup(const Rect& area, int min_width, const std::vector<std::string>& argv,
              const std::vector<std::string>& env) override;
  Owner owner() override;
  bool take_over(const std::function<void()>& use) override;

 private:
  // The name of the most recently active client, if it is wide enough; nullopt for none, and
  // server_gone set when tmux does not answer.
  std::optional<std::string> active_client(int min_width, bool& server_gone);

  std::string tmux_socket_;
};

}  // namespace platform
