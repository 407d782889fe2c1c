#include "calendar/screens/dos_shell.hpp"

#include <filesystem>
#include <functional>
#include <system_error>

#include "calendar/screens/dialogs.hpp"
#include "kit/kit.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/cp437_literal.hpp"

namespace calendar {

using platform::literals::operator""_cp437;

namespace {

constexpr std::string_view kCommandTitle = "┤ DOS-Befehl ├"_cp437;
constexpr std::string_view kCommandNote = "Bitte Kommando eingeben";
constexpr std::string_view kDirectoryLabel = " Aktuelles Verzeichnis: ";
constexpr std::string_view kDriveLine = " Aktuelles Laufwerk: /";
constexpr std::string_view kTypeExit = "Type EXIT to return....\n";
constexpr std::string_view kPressAKey = "Press a key to return....\n";
// Said when the shell that runs the command could not be started, with the shell's name.
constexpr std::string_view kNotStarted = "Der Befehl konnte nicht gestartet werden (Shell: ";

constexpr kit::Rect kCommandWindow{.top = 8, .left = 5, .bottom = 13, .right = 75};
constexpr int kFieldRow = 2;
constexpr int kFieldColumn = 3;
constexpr std::size_t kCommandLength = 47;
constexpr std::size_t kLongDirectory = 36;
constexpr std::uint8_t kDosScreenAttr = 0x07;
constexpr std::uint16_t kNoRoomTone = 3000;
constexpr std::uint16_t kNoShellTone = 3200;

constexpr std::string_view kSystemShell = "/bin/sh";

// Sets a flag for its lifetime: a second call while it is set returns at once.
class BusyFlag {
 public:
  explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyFlag() { flag_ = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  bool& flag_;
};

// The working directory as the calendar shows it; none when it was removed.
std::optional<std::string> working_directory_cp437() {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return std::nullopt;
  return platform::utf8_to_cp437(directory.string());
}

// Text in single quotes for a shell: every character stands for itself.
std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Text in double quotes for a shell, so that it expands as the shell expands ENV.
std::string shell_double_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string_view base_name(std::string_view path) { return path.substr(path.rfind('/') + 1); }

enum class ShellKind { bash, sh, other };

ShellKind shell_kind(std::string_view path) {
  const std::string_view name = base_name(path);
  if (name == "bash") return ShellKind::bash;
  if (name == "sh" || name == "dash" || name == "ash") return ShellKind::sh;
  return ShellKind::other;
}

// Cursor on, pointer off, the screen saved and cleared, the terminal handed to the shell for
// the time of the function; then the terminal taken back, the screen as it was, cursor off,
// pointer on.
void on_dos_screen(kit::Desk& desk, const std::function<void(kit::ShellTerminal&)>& function) {
  kit::cursor_visible(desk, true);
  kit::pointer_off(desk);
  const kit::ScreenCopy saved = screen_save(desk, kDosScreenAttr);
  kit::with_restored_io(desk, function);
  screen_restore(desk, saved);
  kit::cursor_visible(desk, false);
  kit::pointer_on(desk);
  desk.present();
}

}  // namespace

std::string prompt_as_ps1(std::string_view prompt) {
  std::string ps1;
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    const char next = i + 1 < prompt.size() ? platform::upper(prompt[i + 1]) : '\0';
    if (prompt[i] != '$' || next == '\0') {
      ps1 += prompt[i];
      continue;
    }
    switch (next) {
      case '_': ps1 += '\n'; break;
      case 'P': ps1 += "$PWD"; break;
      case 'G': ps1 += '>'; break;
      case '$': ps1 += '$'; break;
      default: ps1 += prompt.substr(i, 2); break;
    }
    ++i;
  }
  return ps1;
}

std::string directory_line(const std::optional<std::string>& directory_cp437) {
  if (!directory_cp437 || directory_cp437->size() >= kLongDirectory) return std::string(kDriveLine);
  return std::string(kDirectoryLabel) + *directory_cp437;
}

std::string shell_start_up_file(const std::optional<std::string>& ps1, const std::optional<std::string>& user_env) {
  std::string text =
      "# The shell started from the calendar: its usual start-up file first, then the calendar's prompt.\n"
      "if [ -n \"${BASH_VERSION-}\" ]; then\n"
      "  if [ -r \"$HOME/.bashrc\" ]; then . \"$HOME/.bashrc\"; fi\n";
  if (user_env && !user_env->empty()) {
    text += "else\n  kalmerix_env=" + shell_double_quoted(*user_env) +
            "\n  if [ -r \"$kalmerix_env\" ]; then . \"$kalmerix_env\"; fi\n  unset kalmerix_env\n";
  }
  text += "fi\n";
  if (ps1) text += "PS1=" + shell_quoted(*ps1) + "\n";
  text += "EXIT() { exit \"$@\"; }\n";
  return text;
}

DosShell::Interpreter DosShell::interpreter() const {
  const auto shell = runner_.environment().get("SHELL");
  if (!shell || shell->empty()) return {std::string(kSystemShell), true};
  return {*shell, false};
}

void DosShell::put_prompt() {
  platform::Environment& environment = runner_.environment();
  for (const std::string_view prompt : {kShellPrompt, kShortShellPrompt}) {
    const std::string ps1 = prompt_as_ps1(prompt);
    if (environment.set("PS1", ps1)) {
      ps1_ = ps1;
      return;
    }
  }
  tone(screen_.desk, kNoRoomTone);
}

std::optional<std::string> DosShell::write_start_up_file() {
  // In memory, handed to the shell: no name in a shared directory that a signal ending the
  // calendar could leave behind.
  start_up_file_ = platform::MemoryFile::create(shell_start_up_file(ps1_, runner_.environment().get("ENV")));
  if (!start_up_file_) return std::nullopt;
  return start_up_file_->path();
}

std::vector<std::string> DosShell::interactive_argv(const Interpreter& interpreter,
                                                    platform::Environment& environment) {
  const ShellKind kind = shell_kind(interpreter.path);
  if (kind == ShellKind::other) return {interpreter.path};
  const auto start_up = write_start_up_file();
  if (!start_up) return {interpreter.path};
  if (kind == ShellKind::bash) return {interpreter.path, "--rcfile", *start_up};
  (void)environment.set("ENV", *start_up);  // without room: the shell starts all the same
  return {interpreter.path};
}

platform::RunOutcome DosShell::run_interactive(const Interpreter& interpreter) {
  platform::Environment environment = runner_.environment();
  start_up_file_.reset();
  const std::vector<std::string> argv = interactive_argv(interpreter, environment);
  if (!start_up_file_) return runner_.run(argv, environment);
  const platform::RunOutcome outcome = runner_.run_with_file(argv, environment, start_up_file_->fd());
  start_up_file_.reset();
  return outcome;
}

void DosShell::run_command(const std::string& text_cp437) {
  kit::Desk& desk = screen_.desk;
  const Interpreter shell = interpreter();
  on_dos_screen(desk, [&](kit::ShellTerminal& terminal) {
    if (text_cp437.empty()) {
      terminal.write_text(kTypeExit);
      // The empty command is the shell: it tells a failed start as the DOS shell does.
      if (!run_interactive(shell).started) tone(desk, kNoShellTone);
      return;
    }
    const platform::RunOutcome outcome =
        runner_.run({shell.path, "-c", platform::cp437_to_utf8(text_cp437)}, runner_.environment());
    screen_.clock_on = false;
    // Without this line the user would see only the wait and could take it for a command that
    // said nothing.
    if (!outcome.started) terminal.write_text(std::string(kNotStarted) + shell.path + ").\n");
    terminal.write_text(kPressAKey);
    terminal.wait_any_key();
    screen_.clock_on = true;
  });
}

void DosShell::command() {
  if (command_busy_) return;
  const BusyFlag busy(command_busy_);
  kit::Desk& desk = screen_.desk;
  const std::uint8_t command_attr = screen_.color(ColorSlot::command);
  const std::uint8_t text_attr = screen_.color(ColorSlot::text);
  if (!kit::open_window(desk, kCommandWindow, kit::Box::single, kit::Colors::same(command_attr))) error_exit(desk, 1);
  kit::title(desk, kCommandTitle, kit::TitlePlace::centred, command_attr);
  window_shadow(desk);
  kit::border_text(desk, kCommandNote, kit::Border::bottom, 2, command_attr);
  kit::Form form(desk, text_attr, text_attr);
  kit::print(desk, "\n" + directory_line(working_directory_cp437()));
  kit::print(desk, "\n > ");
  std::string text;
  form.key_function(form_key_filter());
  form.field(kFieldRow, kFieldColumn, text, std::string(kCommandLength, '*'), 0, kit::Start::empty);
  kit::cursor_visible(desk, true);
  const int result = form.run();
  if (result >= 0) {
    run_command(text);
  } else if (desk.last_error() != kit::Error::escape) {
    error_exit(desk, 1);
  }
  kit::cursor_visible(desk, false);
  kit::close_window(desk);
}

void DosShell::shell() {
  kit::Desk& desk = screen_.desk;
  const Interpreter shell = interpreter();
  put_prompt();
  on_dos_screen(desk, [&](kit::ShellTerminal& terminal) {
    if (shell.fallback) terminal.write_text(kTypeExit);
    screen_.clock_on = false;
    if (!run_interactive(shell).started) tone(desk, kNoShellTone);
    screen_.clock_on = true;
  });
}

}  // namespace calendar
