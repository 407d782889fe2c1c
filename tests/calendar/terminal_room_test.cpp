// The calendar in a terminal smaller than 80 x 25, run in a pseudo terminal that plays the
// terminal's part: a plain terminal is asked once to grow and is given its size back at every
// ending (a normal end, a fatal signal), whether it grew, ignored the request or answered with
// less; inside tmux or screen, with KMX_RESIZE=off or in a terminal large enough, nothing is
// asked. Where the room does not come the notice says how to get it.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/calendar/calendar_files.hpp"

extern char** environ;

namespace {

using namespace calendar_test;
using namespace std::chrono_literals;

struct TerminalSizeArg {
  int rows;
  int cols;
};

const std::string kAskFor80x25 = "\x1b[8;25;80t";
const std::string kBackTo80x24 = "\x1b[8;24;80t";

// Every size request in the output (CSI 8 ; rows ; cols t), in order.
std::vector<std::string> size_requests(const std::string& text) {
  static const std::regex request("\x1b\\[8;[0-9]+;[0-9]+t");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), request); it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  return found;
}

// The program on the slave side of a pseudo terminal; this side reads all it writes.
class PtyProgram {
 public:
  PtyProgram(const InstalledCalendar& calendar, TerminalSizeArg size, const std::map<std::string, std::string>& env,
             const std::vector<std::string>& unset) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(size.rows);
    ws.ws_col = static_cast<unsigned short>(size.cols);
    std::vector<std::string> entries = environment(env, unset);
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = calendar.program().string();
    const std::string dir = calendar.dir().string();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) _exit(126);
      char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execve(program.c_str(), argv, envp.data());
      _exit(127);
    }
  }

  ~PtyProgram() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads until the output holds piece (from the given position on); false after the time limit.
  bool wait_for(const std::string& piece, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (output_.find(piece, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !read_some(deadline)) return false;
    }
    return true;
  }

  // The terminal takes a new size, as a window resized; the program hears of it by SIGWINCH.
  void resize_to(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  void type(const std::string& bytes) const { (void)!::write(master_, bytes.data(), bytes.size()); }
  void signal(int sig) const { ::kill(pid_, sig); }

  // Reads to the end of the output and returns the wait status; -1 after the time limit.
  int wait_end() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (read_some(deadline)) {}
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(10ms);
    }
    ended_ = true;
    return status;
  }

  const std::string& output() const { return output_; }

 private:
  static std::vector<std::string> environment(const std::map<std::string, std::string>& env,
                                              const std::vector<std::string>& unset) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& name : unset) all.erase(name);
    for (const auto& [name, value] : env) all[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : all) out.push_back(name + "=" + value);
    return out;
  }

  // False at the end of the output (the program gone) or at the deadline.
  bool read_some(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string output_;
};

const std::map<std::string, std::string> kPlainTerminal = {{"TERM", "xterm-256color"}, {"KMX_SOUND", "off"}};
const std::vector<std::string> kNoMultiplexer = {"TMUX", "STY", "KMX_RESIZE"};

TEST(CalendarTerminalRoom, APlainTerminalIsAskedOnceAndGivenItsSizeBackAtTheEnd) {
  const InstalledCalendar calendar;
  PtyProgram run(calendar, {24, 80}, kPlainTerminal, kNoMultiplexer);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kAskFor80x25)) << run.output();
  run.resize_to(25, 80);  // the terminal takes the request
  ASSERT_TRUE(run.wait_for("Kleines Terminkalenderprogramm")) << run.output();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("Programm beenden")) << run.output();
  run.type("\x1b");  // Esc on the menu bar ends the calendar
  const int status = run.wait_end();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string& out = run.output();
  EXPECT_EQ(size_requests(out), (std::vector<std::string>{kAskFor80x25, kBackTo80x24}));
  // The size goes back after the shell's screen has come back.
  EXPECT_GT(out.rfind(kBackTo80x24), out.rfind("\x1b[?1049l"));
}

TEST(CalendarTerminalRoom, WhereTheRoomDoesNotComeTheNoticeSaysHowAndAFatalSignalStillGivesTheSizeBack) {
  struct Case {
    const char* what;
    std::optional<TerminalSizeArg> answer;
    int sig;
  };
  const Case cases[] = {
      {"ignored", std::nullopt, SIGTERM},
      {"answered with less", TerminalSizeArg{23, 80}, SIGQUIT},
  };
  for (const auto& c : cases) {
    const InstalledCalendar calendar;
    PtyProgram run(calendar, {24, 80}, kPlainTerminal, kNoMultiplexer);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for(kAskFor80x25)) << c.what;
    const std::size_t after_request = run.output().find(kAskFor80x25) + kAskFor80x25.size();
    if (c.answer) run.resize_to(c.answer->rows, c.answer->cols);
    ASSERT_TRUE(run.wait_for("allowWindowOps", after_request)) << c.what << run.output();
    if (c.answer) {
      // drawn again in the smaller size
      ASSERT_TRUE(run.wait_for("allowWindowOps", run.output().find("allowWindowOps") + 1)) << c.what;
    }
    run.signal(c.sig);
    const int status = run.wait_end();
    ASSERT_TRUE(WIFSIGNALED(status)) << c.what << " " << status;
    EXPECT_EQ(WTERMSIG(status), c.sig) << c.what;
    EXPECT_EQ(size_requests(run.output()), (std::vector<std::string>{kAskFor80x25, kBackTo80x24})) << c.what;
  }
}

TEST(CalendarTerminalRoom, NothingIsAskedInsideTmuxOrScreenWithResizeOffOrWhenTheScreenFits) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    TerminalSizeArg size;
    std::string shown;
  };
  const Case cases[] = {
      {"tmux", {{"TMUX", "/tmp/tmux-0/default,1,0"}}, {23, 80}, "Statuszeile"},
      {"screen", {{"STY", "1.pts-0.host"}}, {24, 80}, "kleinere Schrift"},
      {"TERM=screen", {{"TERM", "screen-256color"}}, {24, 80}, "kleinere Schrift"},
      {"KMX_RESIZE=off", {{"KMX_RESIZE", "off"}}, {24, 80}, "kleinere Schrift"},
      {"80 x 25", {}, {25, 80}, "Kleines Terminkalenderprogramm"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> env = kPlainTerminal;
    for (const auto& [name, value] : c.env) env[name] = value;
    const InstalledCalendar calendar;
    PtyProgram run(calendar, c.size, env, kNoMultiplexer);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for(c.shown)) << c.what << run.output();
    run.signal(SIGTERM);
    run.wait_end();
    EXPECT_EQ(size_requests(run.output()), std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
