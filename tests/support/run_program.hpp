#pragma once
// Running a real program file the way a user does, in a scratch directory.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
  bool timed_out = false;  // killed when RunOptions::timeout had passed
};

struct RunOptions {
  std::filesystem::path cwd;               // default: the current directory
  std::map<std::string, std::string> env;  // added to (or replacing in) the environment
  std::vector<std::string> unset_env;
  std::string input;                     // standard input; closed after it
  std::string faketime;                  // e.g. "1995-03-15 10:30:00": the clock starts there and runs on
  std::chrono::milliseconds timeout{0};  // when set, a program still running then is killed
};

// Runs program with args (argv[0] is the program path itself) and collects its output.
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// The path of libfaketime.so.1, empty when it is not installed.
std::string faketime_library();

// libfaketime keeps a clock's shared memory and semaphore in /dev/shm under the id of the
// preloaded process that made them, and removes them only when that process ends normally; a
// program killed, ended by _exit or replaced by exec leaves them, and a copy it left in the
// background may still use them. Notes the files of the process, which has ended, and removes
// every noted file that no running process uses any more; run_program does so for its
// programs, and what is left at exit goes then.
void release_faked_clock_of(int pid);

// The build's bin directory, where the program files and the help file are.
std::filesystem::path bin_dir();

// Where scratch directories go whose path must stay short, as for windows that show a path
// whole: the temporary directory when its path is short, else the first writable one of the
// usual short places, else the temporary directory all the same.
std::filesystem::path short_temp_directory();

// A fresh empty directory (in the temporary directory, or in base), removed again when the
// object goes.
class ScratchDir {
 public:
  ScratchDir();
  explicit ScratchDir(const std::filesystem::path& base);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers, bytes exactly.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Copies a program file (and its help file) into dir under the given name; returns the new path.
std::filesystem::path install_program_copy(const std::filesystem::path& dir, const std::string& program_file,
                                           const std::string& as_name);

}  // namespace testsupport
