#pragma once
// Where the running program file lies, as the system resolved it.

#include <filesystem>

namespace platform {

// The resolved path of the running executable (symlinks followed); empty if the system
// cannot tell.
std::filesystem::path program_path();

}  // namespace platform
