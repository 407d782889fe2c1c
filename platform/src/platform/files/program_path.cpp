#include "platform/files/program_path.hpp"

#include <system_error>

namespace platform {

std::filesystem::path program_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return path;
}

}  // namespace platform
