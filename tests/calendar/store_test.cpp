// Writing the data files: sorted insert, filtered rewrite, file copy and the creation of missing
// data files, on the files users have, through $TEMP.KMX.

#include "calendar/data/store.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/calendar/store_support.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using calendar::StoreStatus;
using store_test::appt;
using store_test::dos;
using testsupport::read_file;
using testsupport::write_file;

// Fixture with a scratch directory for each test, in which the data file and $TEMP.KMX lie side by
// side. Most tests name the temp file explicitly, so they do not depend on the current directory.
class Store : public ::testing::Test {
 protected:
  fs::path data() const { return dir_ / "KALMERIX.TER"; }
  fs::path temp() const { return dir_ / calendar::kTempFileName; }

  // Writes the data file anew for each call, so cases do not build on each other, while $TEMP.KMX
  // keeps the last copy and must be emptied before it is filled again. The status is checked with
  // EXPECT because ASSERT would not compile in a function that returns a string.
  std::string after_insert(const std::string& before, const std::string& record) {
    write_file(data(), before);
    EXPECT_EQ(calendar::sorted_insert(data(), record, temp()), StoreStatus::ok);
    return read_file(data());
  }

  testsupport::ScratchDir dir_;
};

struct InsertCase {
  const char* what;
  std::string before;
  std::string record;
  std::string after;
};

TEST_F(Store, SortedInsertPutsTheLineAtItsPlace) {
  const std::string a = appt("9501100800", "Arzt");
  const std::string b = appt("9501100900", "Bank");
  const std::string c = appt("9501100900", "Chef");
  const std::string y2001 = appt("0102051200", "2001");
  const std::string y1995 = appt("9512241800", "1995");
  const std::string long100 = "9501010000" + std::string(90, 'x');
  const std::string between = "9501010000" + std::string(68, 'x') + "z";
  // Its line end is a piece of its own, less than a record that begins with a tab.
  const std::string tab78 = "\t" + std::string(77, 'x');
  const std::string huge = "9501010000" + std::string(600000, 'x');
  const InsertCase cases[] = {
      {"empty file", "", a, dos({a})},
      {"file of one empty line", "\r\n", a, dos({"", a})},
      {"greater than every line: appended once", dos({a, b}), c, dos({a, b, c})},
      {"identical line: both kept", dos({a, b}), b, dos({a, b, b})},
      {"08:00 before 09:00, entered second", dos({b}), a, dos({a, b})},
      {"08:00 before 09:00, entered first", dos({a}), b, dos({a, b})},
      {"same date and time: by text", dos({a, c}), b, dos({a, b, c})},
      {"2001 before 1995, as text", dos({y1995}), y2001, dos({y2001, y1995})},
      {"birthday 29.02 after January", dos({"0131Hans", "0301Eva"}), "0229Oma",
       dos({"0131Hans", "0229Oma", "0301Eva"})},
      {"stored prefix of the new line goes first", dos({"9501100800"}), a, dos({"9501100800", a})},
      {"new line between the pieces of an overlong line", dos({long100}), between,
       dos({long100.substr(0, 78), between, long100.substr(78)})},
      {"new line between a line of 78 characters and its line end", dos({tab78}), tab78 + "z",
       dos({tab78, tab78 + "z", ""})},
      {"new line in an overlong line that a lone CR breaks far behind",
       huge.substr(0, 500000) + "\r" + huge.substr(500000) + "\r\n", between,
       dos({huge.substr(0, 78), between, huge.substr(78)})},
      {"after a last line without line end", dos({a}) + b, c, dos({a, b, c})},
      {"before a last line without line end", dos({b}) + c, a, dos({a, b}) + c},
      {"identical to a last line without line end: new one first", b, b, dos({b}) + b},
      {"LF line ends come back as CR LF", a + "\n" + c + "\n", b, dos({a, b, c})},
      {"CR inside a line is dropped", "95011\r00800\r\n", b, dos({"9501100800", b})},
      {"Ctrl-Z ends the file", dos({a}) + "\x1A" + "junk", b, dos({a, b})},
      {"garbage lines keep their place", dos({"", "#x", a, "zz"}), b, dos({"", "#x", a, b, "zz"})},
      {"line end in the record is a blank", dos({a}), "9501100900x\ny", dos({a, "9501100900x y"})},
  };
  for (const auto& c : cases) EXPECT_EQ(after_insert(c.before, c.record), c.after) << c.what;
}

TEST_F(Store, ComparesBytesAsUnsignedValues) {
  // 0x84 is 132 and 'Z' is 90, so "Zorn" comes first; as a signed char the umlaut would be
  // negative and sort ahead. The escape ends at 'r' because that is no hex digit.
  const std::string umlaut = appt("9501100800", "\x84rger");  // ä in code page 437
  const std::string plain = appt("9501100800", "Zorn");
  EXPECT_EQ(after_insert(dos({umlaut}), plain), dos({plain, umlaut}));
  // A stored line's newline (10) is greater than a tab (9) where the new line goes on.
  EXPECT_EQ(after_insert(dos({"9501100800"}), "9501100800\tx"), dos({"9501100800\tx", "9501100800"}));
}

TEST_F(Store, RewriteGoesThroughTheTempFileInTheCurrentDirectory) {
  // The current directory belongs to the whole process, so it is put back before any expectation
  // is checked and before the scratch directory goes away.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.path());
  write_file(data(), dos({"a"}));
  const StoreStatus status = calendar::sorted_insert(data(), "b");
  fs::current_path(cwd);
  EXPECT_EQ(status, StoreStatus::ok);
  // The temp file is left behind with a full copy of the new contents.
  EXPECT_EQ(read_file(dir_ / "$TEMP.KMX"), dos({"a", "b"}));
  // File names here tell upper from lower case, so the name has to be written exactly in capitals.
  EXPECT_FALSE(fs::exists(dir_ / "$temp.kmx"));
  EXPECT_FALSE(fs::exists(data().string() + ".$$$"));
}

TEST_F(Store, FilteredRewriteKeepsTheChosenPiecesInOrder) {
  const std::string long100 = "9501010000" + std::string(90, 'x');
  write_file(data(), dos({"", "a1", "b", "a2", long100, "a3"}) + "b-last");
  // front() is valid even for an empty line, since that arrives as "\n". The second piece of
  // long100 starts with 'x' and is dropped, while its first starts with '9' and stays.
  const auto keep = [](std::string_view piece) { return piece.front() != 'b' && piece.front() != 'x'; };
  EXPECT_EQ(calendar::rewrite_filtered(data(), keep, temp()), StoreStatus::ok);
  // The overlong line lost its second piece: its first piece stands as a line of its own.
  EXPECT_EQ(read_file(data()), dos({"", "a1", "a2", long100.substr(0, 78), "a3"}));

  // With nothing dropped, a last line without a line end must not gain one.
  write_file(data(), dos({"a"}) + "last");
  EXPECT_EQ(calendar::rewrite_filtered(
                data(), [](std::string_view) { return true; }, temp()),
            StoreStatus::ok);
  EXPECT_EQ(read_file(data()), dos({"a"}) + "last");
}

TEST_F(Store, FilterSeesPiecesAsRead) {
  // The 80 characters go over the piece length by two, so the filter is called twice for that
  // line, and just the second call sees the newline.
  write_file(data(), "ab\r\n" + std::string(80, 'y') + "\r\nlast");
  std::vector<std::string> seen;
  calendar::rewrite_filtered(
      data(),
      [&](std::string_view piece) {
        seen.emplace_back(piece);
        return true;
      },
      temp());
  EXPECT_EQ(seen, (std::vector<std::string>{"ab\n", std::string(78, 'y'), "yy\n", "last"}));
}

TEST_F(Store, MissingDataFileIsNotCreated) {
  EXPECT_EQ(calendar::sorted_insert(data(), "x", temp()), StoreStatus::unreadable);
  EXPECT_EQ(calendar::rewrite_filtered(
                data(), [](std::string_view) { return true; }, temp()),
            StoreStatus::unreadable);
  EXPECT_FALSE(fs::exists(data()));
}

// Puts one unsuitable thing after another in the name $TEMP.KMX. Each time the insert must fail
// before it touches the data file, and nothing may be written through the name into "victim".
TEST_F(Store, TempFileThatIsNotAPlainFileOfItsOwnIsRefused) {
  const std::string before = dos({"a"});
  write_file(dir_ / "victim", "precious");
  const auto refused = [&](const char* what) {
    // Restores the data file for each kind, so that one failed case does not spoil the next.
    write_file(data(), before);
    EXPECT_EQ(calendar::sorted_insert(data(), "b", temp()), StoreStatus::temp_failed) << what;
    EXPECT_EQ(read_file(data()), before) << what;
    EXPECT_EQ(read_file(dir_ / "victim"), "precious") << what;
  };
  fs::create_symlink("victim", temp());
  refused("symlink");
  fs::remove(temp());
  // Opening this link with O_CREAT would create its target, so the missing "nowhere" afterwards
  // shows that the link was not followed.
  fs::create_symlink("nowhere", temp());
  refused("dangling symlink");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  fs::remove(temp());
  // A hard link is an ordinary file to look at; its link count is what gives away that the
  // contents belong to another name too.
  fs::create_hard_link(dir_ / "victim", temp());
  refused("hard link");
  fs::remove(temp());
  fs::create_directory(temp());
  refused("directory");
  fs::remove(temp());
  // Opening a FIFO for writing alone blocks until a reader comes, and none does here, so the
  // writer has to refuse it without waiting.
  ASSERT_EQ(::mkfifo(temp().c_str(), 0600), 0);
  refused("FIFO");
}

TEST_F(Store, LeftoverSideFileIsReplacedNotFollowed) {
  write_file(dir_ / "victim", "precious");
  // The side file's name is the data file's with ".$$$" added. A link left there must be removed
  // and not written through, or "victim" would take the new contents.
  fs::create_symlink("victim", data().string() + ".$$$");
  write_file(data(), dos({"a"}));
  EXPECT_EQ(calendar::sorted_insert(data(), "b", temp()), StoreStatus::ok);
  EXPECT_EQ(read_file(data()), dos({"a", "b"}));
  EXPECT_EQ(read_file(dir_ / "victim"), "precious");
  EXPECT_FALSE(fs::exists(data().string() + ".$$$"));
}

TEST_F(Store, DataFileKeepsItsPermissionsAndItsSymlink) {
  fs::create_directory(dir_ / "real");
  write_file(dir_ / "real" / "T.TER", dos({"a"}));
  ::chmod((dir_ / "real" / "T.TER").c_str(), 0640);
  // Replacing the data file under its own name would turn the link into a plain file and leave the
  // real one old, so the rewrite has to work on the target.
  fs::create_symlink("real/T.TER", data());
  EXPECT_EQ(calendar::sorted_insert(data(), "b", temp()), StoreStatus::ok);
  EXPECT_TRUE(fs::is_symlink(data()));
  EXPECT_EQ(read_file(dir_ / "real" / "T.TER"), dos({"a", "b"}));
  struct stat st {};
  ::stat((dir_ / "real" / "T.TER").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Store, FileCopyIsATextCopy) {
  // The literal is split after \x1A because the 'a' of "after" is a hex digit and would become
  // part of the escape.
  write_file(dir_ / "src",
             "a\r\nb\nc\rd\r\n\x1A"
             "after");
  EXPECT_TRUE(calendar::copy_file(dir_ / "src", dir_ / "dst"));
  // The lone CR is dropped, so "c\rd" becomes "cd"; the bare LF becomes CR LF, and the copy ends
  // before the Ctrl-Z.
  EXPECT_EQ(read_file(dir_ / "dst"), "a\r\nb\r\ncd\r\n");
  write_file(dir_ / "src", "");
  EXPECT_TRUE(calendar::copy_file(dir_ / "src", dir_ / "dst"));
  // The target held text from the copy before, so an empty source must still empty it.
  EXPECT_EQ(read_file(dir_ / "dst"), "");
  // A line far longer than a piece must come through without added line ends, and the unterminated
  // last line stays unterminated.
  write_file(dir_ / "src", std::string(200000, 'q') + "\nend");
  EXPECT_TRUE(calendar::copy_file(dir_ / "src", dir_ / "dst"));
  EXPECT_EQ(read_file(dir_ / "dst"), std::string(200000, 'q') + "\r\nend");
}

TEST_F(Store, FileCopyFailures) {
  EXPECT_FALSE(calendar::copy_file(dir_ / "missing", dir_ / "dst"));
  EXPECT_FALSE(fs::exists(dir_ / "dst"));
  write_file(dir_ / "src", "a\r\n");
  EXPECT_FALSE(calendar::copy_file(dir_ / "src", dir_ / "no" / "dst"));
  // A directory cannot be read, and the copy it would have made is left alone.
  write_file(dir_ / "dst", "Sicherung\r\n");
  // The source has to prove readable before the target is emptied; otherwise a failed copy would
  // destroy the earlier backup.
  EXPECT_FALSE(calendar::copy_file(dir_.path(), dir_ / "dst"));
  EXPECT_EQ(read_file(dir_ / "dst"), "Sicherung\r\n");
}

TEST_F(Store, EnsureDataFile) {
  using calendar::EnsureResult;
  EXPECT_EQ(calendar::ensure_data_file(data()), EnsureResult::ok);
  // A file made new starts with one empty line, while an existing file is left as it is, even an
  // empty one.
  EXPECT_EQ(read_file(data()), "\r\n");
  write_file(data(), "");
  EXPECT_EQ(calendar::ensure_data_file(data()), EnsureResult::ok);
  EXPECT_EQ(read_file(data()), "");
  write_file(data(), dos({"a"}));
  EXPECT_EQ(calendar::ensure_data_file(data()), EnsureResult::ok);
  EXPECT_EQ(read_file(data()), dos({"a"}));
  EXPECT_EQ(calendar::ensure_data_file(dir_ / "no" / "KALMERIX.GEB"), EnsureResult::create_failed);
  // The link makes the name taken although nothing can be opened behind it; the call must fail and
  // not create the target.
  fs::create_symlink("nowhere", dir_ / "LINK.GEB");
  EXPECT_EQ(calendar::ensure_data_file(dir_ / "LINK.GEB"), EnsureResult::create_failed);
}

}  // namespace
