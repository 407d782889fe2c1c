#pragma once
// The long options that every program on the system answers, whatever its own options are.

#include <string_view>

namespace platform {

inline constexpr std::string_view kLongHelp = "--help";
inline constexpr std::string_view kLongVersion = "--version";

}  // namespace platform
