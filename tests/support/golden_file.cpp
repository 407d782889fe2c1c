#include "tests/support/golden_file.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "tests/support/run_program.hpp"

namespace testsupport {
namespace {

bool regenerating() {
  const char* value = std::getenv("KMX_REGENERATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

void expect_golden(const std::filesystem::path& file, const std::string& actual) {
  if (regenerating()) {
    std::filesystem::create_directories(file.parent_path());
    write_file(file, actual);
    return;
  }
  EXPECT_EQ(actual, read_file(file)) << file.filename().string();
}

}  // namespace testsupport
