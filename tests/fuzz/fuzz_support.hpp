#pragma once
// Small helpers the fuzz targets share: a private scratch directory, an input as a readable
// descriptor without a file name, and splitting an input into parts.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.hpp"

namespace fuzzsupport {

// A directory of this process's own, made once; nothing is written anywhere else.
inline const std::filesystem::path& work_dir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kmx-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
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
