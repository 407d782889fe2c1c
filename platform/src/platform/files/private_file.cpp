#include "platform/files/private_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_file.hpp"
#include "platform/files/unique_fd.hpp"

namespace platform {

std::optional<PrivateFile> PrivateFile::create(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return std::nullopt;
  PrivateFile file(path);
  if (!write_all(fd.get(), bytes.data(), bytes.size()) || !fd.close()) return std::nullopt;
  return file;
}

PrivateFile& PrivateFile::operator=(PrivateFile&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

PrivateFile::~PrivateFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

std::optional<MemoryFile> MemoryFile::create(std::string_view bytes) {
  UniqueFd fd(::memfd_create("kalmerix", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd.valid() || !write_all(fd.get(), bytes.data(), bytes.size())) return std::nullopt;
  // Every reader opens it anew and reads it from the start: none may change it for the next.
  if (::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    return std::nullopt;
  }
  return MemoryFile(std::move(fd));
}

std::optional<std::string> read_private_file(const std::filesystem::path& path, std::size_t max_size) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0 ||
      st.st_size < 0 || static_cast<std::size_t>(st.st_size) > max_size) {
    return std::nullopt;
  }
  std::string bytes(max_size + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  if (got > max_size) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

}  // namespace platform
