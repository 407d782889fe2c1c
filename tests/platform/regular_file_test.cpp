// Only regular files open for reading, and nothing in a file's place makes the open wait.

#include "platform/files/regular_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, OpensRegularFilesAndLinksToThemAndNothingElse) {
  alarm(20);  // an open that waits for a FIFO's writer ends the test instead of blocking it
  testsupport::ScratchDir dir;
  testsupport::write_file(dir / "file", "abc");
  fs::create_symlink(dir / "file", dir / "link");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "dir");
  struct Case {
    fs::path path;
    bool opens;
  };
  for (const Case& c : {Case{dir / "file", true}, Case{dir / "link", true}, Case{dir / "fifo", false},
                        Case{dir / "dir", false}, Case{"/dev/null", false}, Case{dir / "missing", false}}) {
    const platform::UniqueFd fd = platform::open_regular_for_reading(c.path);
    EXPECT_EQ(fd.valid(), c.opens) << c.path;
    if (!fd.valid()) continue;
    char bytes[4] = {};
    EXPECT_EQ(::read(fd.get(), bytes, sizeof bytes), 3) << c.path;
  }
  alarm(0);
}

}  // namespace
