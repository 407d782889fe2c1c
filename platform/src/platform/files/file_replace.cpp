#include "platform/files/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_file.hpp"

namespace platform {
namespace {

constexpr const char* kSideSuffix = ".$$$";

// A crash after the rename must not bring the old name back: the directory entry goes to disk
// too. Failures here change nothing for the caller, the content has been replaced already.
void flush_directory(const std::filesystem::path& dir) {
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

bool fail(const std::filesystem::path& side, int error) {
  ::unlink(side.c_str());
  errno = error;
  return false;
}

}  // namespace

std::filesystem::path side_file_of(const std::filesystem::path& target) {
  std::filesystem::path side = target;
  side += kSideSuffix;
  return side;
}

bool replace_file_contents(const std::filesystem::path& target, int source_fd) {
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) return false;
  // The rename needs only the directory's permission; a file its owner made read-only stays as
  // it is, as it would when written in place.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  const std::filesystem::path side = side_file_of(target);
  // A side file left by a writer that was killed is stale; a fresh one of our own is made with
  // O_EXCL, so neither a symlink nor a hard link in its place can lead the bytes elsewhere.
  ::unlink(side.c_str());
  UniqueFd out(::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.valid()) return false;
  if (!copy_all(source_fd, out.get())) return fail(side, errno);
  if (::fchmod(out.get(), old.st_mode & 07777) != 0) return fail(side, errno);
  if (::geteuid() == 0) (void)!::fchown(out.get(), old.st_uid, old.st_gid);
  if (::fsync(out.get()) != 0) return fail(side, errno);
  if (!out.close()) return fail(side, errno);
  if (::rename(side.c_str(), target.c_str()) != 0) return fail(side, errno);
  flush_directory(target.parent_path());
  return true;
}

}  // namespace platform
