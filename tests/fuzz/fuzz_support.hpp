#pragma once
// Small helpers the fuzz targets share: a private scratch directory, in memory where it can be,
// an input as a readable descriptor without a file name, and splitting an input into parts.

#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/dos_file.hpp"

namespace fuzzsupport {

inline bool in_memory(const std::filesystem::path& dir) {
  struct statfs fs {};
  return ::statfs(dir.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC && ::access(dir.c_str(), W_OK) == 0;
}

// Where the work directory goes: the temporary directory, unless it is on a disk and a memory
// file system is at hand. The data-file writers sync every file they replace, which on a disk
// takes most of each input's time.
inline std::filesystem::path scratch_parent() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  if (in_memory(temp)) return temp;
  const std::filesystem::path shared_memory = "/dev/shm";
  return in_memory(shared_memory) ? shared_memory : temp;
}

// A directory of this process's own, made once and removed when the process exits; nothing
// is written anywhere else.
inline const std::filesystem::path& work_dir() {
  struct OwnDir {
    std::filesystem::path path;
    OwnDir() {
      std::string pattern = (scratch_parent() / "kmx-fuzz-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) std::abort();
      path = pattern;
    }
    ~OwnDir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    OwnDir(const OwnDir&) = delete;
    OwnDir& operator=(const OwnDir&) = delete;
  };
  static const OwnDir dir;
  return dir.path;
}

inline void put(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes behind an anonymous memory file, positioned at its start, for the readers that
// take a descriptor.
inline platform::UniqueFd memory_file(std::string_view bytes) {
  platform::UniqueFd fd(::memfd_create("kmx-fuzz", MFD_CLOEXEC));
  if (fd.get() < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd.get(), 0, SEEK_SET) != 0) std::abort();
  return fd;
}

// The input cut at every NUL byte, at most max_parts parts (the last keeps any further NULs).
inline std::vector<std::string> split(std::string_view input, std::size_t max_parts) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < max_parts) {
    const auto nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  parts.emplace_back(input);
  return parts;
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message, so that libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char* what) {
  const std::string line = std::string(what) + "\n";
  [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

}  // namespace fuzzsupport
