// Preloaded into a program under test (LD_PRELOAD), this notes some of its calls, a line each,
// in the file that KMX_CALL_LOG names: "fsync PATH", "rename FROM TO" and "endwin". The calls
// then go on as usual. Written with plain system calls only, so that a note may come from
// inside a signal handler too.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void append(char* line, std::size_t& used, std::size_t size, const char* text) {
  for (; *text && used + 1 < size; ++text) line[used++] = *text;
  line[used] = '\0';
}

void note(const char* what, const char* first = nullptr, const char* second = nullptr) {
  const char* log = std::getenv("KMX_CALL_LOG");
  if (!log) return;
  char line[2 * 4096 + 64];
  std::size_t used = 0;
  append(line, used, sizeof line, what);
  for (const char* part : {first, second}) {
    if (!part) continue;
    append(line, used, sizeof line, " ");
    append(line, used, sizeof line, part);
  }
  append(line, used, sizeof line, "\n");
  const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  [[maybe_unused]] const auto n = ::write(fd, line, used);
  ::close(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
  char link[64];
  (void)std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);  // always fits
  char path[4096];
  const ssize_t size = ::readlink(link, path, sizeof path - 1);
  path[size > 0 ? size : 0] = '\0';
  note("fsync", path);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) {
  note("rename", from, to);
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int endwin() {
  note("endwin");
  using Endwin = int (*)();
  static const auto real = reinterpret_cast<Endwin>(::dlsym(RTLD_NEXT, "endwin"));
  return real ? real() : -1;
}
