// Removing chosen lines from a data file, each known by its content and its place among equal
// lines, and the look at $TEMP.KMX that a dialog takes before it asks anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calendar/data/store.hpp"
#include "tests/calendar/store_support.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::FileLine;
using calendar::StoreStatus;
using store_test::dos;
using testsupport::read_file;
using testsupport::write_file;

// 79 characters, one more than a piece holds, so it is read as 78 times 'a' and then "b\n". It
// must stay above the table, which uses it while being initialised.
const std::string kLong = std::string(78, 'a') + "b";  // two pieces for the readers

struct RemoveCase {
  const char* name;
  std::string before;
  std::vector<FileLine> lines;
  std::string after;
  std::size_t removed;
};

const RemoveCase kRemoveCases[] = {
    {"the second of three equal lines", dos({"x", "y", "x", "x"}), {{"x\n", 1}}, dos({"x", "y", "x"}), 1},
    {"the first and third of equal lines", dos({"x", "x", "x"}), {{"x\n", 0}, {"x\n", 2}}, dos({"x"}), 2},
    {"a line no longer there, nothing else", dos({"x", "y"}), {{"z\n", 0}, {"x\n", 1}}, dos({"x", "y"}), 0},
    {"a long line goes with all its pieces", dos({kLong, "c"}), {{kLong + "\n", 0}}, dos({"c"}), 1},
    {"a piece alone is not a line",
     dos({kLong, std::string(78, 'a')}),
     {{std::string(78, 'a'), 0}},
     dos({kLong, std::string(78, 'a')}),
     0},
    {"a last line without its line end", dos({"x"}) + "y", {{"y", 0}}, dos({"x"}), 1},
    {"nothing chosen keeps every line", dos({"", "x"}) + "y", {}, dos({"", "x"}) + "y", 0},
};

TEST(RemoveLines, RemovesTheChosenLinesByContentAndPlaceAndCountsThem) {
  testsupport::ScratchDir dir;
  const fs::path data = dir / "KALMERIX.TER";
  for (const RemoveCase& c : kRemoveCases) {
    SCOPED_TRACE(c.name);
    write_file(data, c.before);
    const calendar::Removal removal = calendar::remove_lines(data, c.lines, dir / calendar::kTempFileName);
    EXPECT_EQ(removal.status, StoreStatus::ok);
    EXPECT_EQ(removal.removed, c.removed);
    EXPECT_EQ(read_file(data), c.after);
  }
}

TEST(RemoveLines, AMissingFileIsUnreadable) {
  testsupport::ScratchDir dir;
  const std::vector<FileLine> lines = {{"x\n", 0}};
  const calendar::Removal removal = calendar::remove_lines(dir / "KALMERIX.TER", lines, dir / calendar::kTempFileName);
  EXPECT_EQ(removal.status, StoreStatus::unreadable);
  EXPECT_EQ(removal.removed, 0U);
  EXPECT_FALSE(fs::exists(dir / "KALMERIX.TER"));
}

TEST(CheckTempFile, MakesAMissingOneLeavesAPlainOneAndRefusesOtherKinds) {
  testsupport::ScratchDir dir;
  const fs::path temp = dir / calendar::kTempFileName;
  // A missing file is created empty, which also shows that the directory can be written to.
  EXPECT_EQ(calendar::check_temp_file(temp), StoreStatus::ok);
  EXPECT_EQ(read_file(temp), "");
  // Another calendar may be filling it: it is not emptied.
  write_file(temp, "in use");
  EXPECT_EQ(calendar::check_temp_file(temp), StoreStatus::ok);
  EXPECT_EQ(read_file(temp), "in use");
  fs::remove(temp);
  fs::create_directory(temp);
  EXPECT_EQ(calendar::check_temp_file(temp), StoreStatus::temp_failed);
  fs::remove(temp);
  // The link's target does not exist, so an open that followed the link would create it; the last
  // expectation checks that it did not.
  fs::create_symlink(dir / "elsewhere", temp);
  EXPECT_EQ(calendar::check_temp_file(temp), StoreStatus::temp_failed);
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
