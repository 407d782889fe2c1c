#pragma once
// The self-test of /C: is the program file still the file the build produced?

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace calendar {

enum class Integrity { passed, unreadable, different };

struct IntegrityCheck {
  Integrity result = Integrity::unreadable;
  std::uint32_t computed = 0;
};

// The CRC of a program file's bytes with its expected-value slot zeroed (the whole file when it
// has no slot); found tells whether it had one.
std::uint32_t program_crc(std::string bytes, bool* found = nullptr);

// Checks the program file against the value the build stored in this program.
IntegrityCheck check_program_file(const std::filesystem::path& program);

// Checks a program file against a given expected value.
IntegrityCheck check_program_file(const std::filesystem::path& program, std::uint32_t expected);

// The expected value the build stored in this program.
std::uint32_t stored_program_crc();

}  // namespace calendar
