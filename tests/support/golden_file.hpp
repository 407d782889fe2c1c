#pragma once
// Screens kept as files under tests/data, which the headless and the terminal runs are both
// held to. With KMX_REGENERATE_GOLDEN=1 in the environment every comparison writes its file from
// the run instead, so that a change to a screen is one run and a look at the diff.

#include <filesystem>
#include <string>

namespace testsupport {

// Expects the file to hold actual, or writes actual there when regenerating.
void expect_golden(const std::filesystem::path& file, const std::string& actual);

}  // namespace testsupport
