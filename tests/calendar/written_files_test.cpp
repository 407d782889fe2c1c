// Every file the calendar writes, in the headless full-screen calendar: a backup, the colour
// file, a new data file or a print file whose name leads to one of the program's files (by a
// symlink, a hard link, or a link to where a missing one would be made) is refused with the
// function's own message and leaves that file byte for byte as it was, while a link to any other
// file of the user's stays a link and its file is written; the new files get no permission the
// data files do not give; the temporary file is removed at the end only as a change would use it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <string_view>

#include "calendar/data/store.hpp"
#include "calendar/files/colors.hpp"
#include "tests/calendar/calendar_files.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using calendar_test::appointment;
using calendar_test::birthday;
using calendar_test::dos_lines;
namespace fs = std::filesystem;
namespace keys = platform::keys;

// The whole screen as one UTF-8 text, rows one after another.
std::string shown_text(const platform::Screen& screen) {
  std::string cp437;
  for (int r = 0; r < platform::kScreenRows; ++r)
    for (int c = 0; c < platform::kScreenCols; ++c) cp437 += static_cast<char>(screen.at(r, c).ch);
  return platform::cp437_glyphs_to_utf8(cp437);
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The umask of the test while it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

// A function that writes a file, as the user reaches it from the menu.
struct Writer {
  const char* what;
  const char* name;             // the file it writes, in the program directory
  const char* own;              // the program file it is there to write, if any
  std::vector<keys::Key> keys;  // after the welcome box
  std::string refused;          // its failure message
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = [] {
    std::vector<keys::Key> colors = {keys::from_char('u'), keys::from_char('f')};
    colors.insert(colors.end(), 12, keys::kEnter);
    return std::vector<Writer>{
        {"backups, first copy",
         "TERMINE.SIK",
         nullptr,
         {keys::kEnter, keys::from_char('s')},
         "(Datei TERMINE.SIK kann nicht erstellt werden.)"},
        {"backups, second copy",
         "BIRTHDAY.SIK",
         nullptr,
         {keys::kEnter, keys::from_char('s')},
         "(Datei BIRTHDAY.SIK kann nicht erstellt werden.)"},
        {"colour save", "KALMERIX.FAR", "KALMERIX.FAR", colors, "Die ausgesuchten Werte konnten nicht in der Datei"},
        {"new appointment file",
         "KALMERIX.TER",
         "KALMERIX.TER",
         {keys::kEnter, keys::from_char('t'), keys::from_char('j')},
         "Es kann keine neue Termindatei angelegt werden! (Fehler 205)"},
        {"new birthday file",
         "KALMERIX.GEB",
         "KALMERIX.GEB",
         {keys::kEnter, keys::from_char('g'), keys::from_char('j')},
         "Es kann keine neue Geburtstagsdatei angelegt werden! (Fehler 204)"},
        {"print to a file",
         "LISTE.TXT",
         nullptr,
         {keys::kEnter, keys::from_char('d'), keys::kEnter},
         "Fehler 401: Drucker"},
    };
  }();
  return all;
}

const Writer& writer_of(std::string_view name) {
  for (const Writer& writer : writers())
    if (writer.name == name) return writer;
  throw std::invalid_argument(std::string(name));
}

const std::vector<std::string> kProgramFiles = {"KALMERIX.EXE", "KALMERIX.TER", "KALMERIX.GEB",
                                                "KALMERIX.HLP", "KALMERIX.CFG", "KALMERIX.FAR"};
constexpr const char* kOwnFile = "EIGENE.TXT";  // a file of the user's that is none of them
const std::string kOwnText = "eigene Notizen\r\n";

class WrittenFiles : public screentest::FullScreenTest {
 protected:
  WrittenFiles() { session.settings.printer = file("LISTE.TXT").string(); }

  fs::path file(const std::string& name) const { return dir / name; }

  // Every program file with contents of its own, and nothing else in the directory.
  void fill() {
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    for (const auto& [name, text] : originals_) testsupport::write_file(file(name), text);
    testsupport::write_file(file(kOwnFile), kOwnText);
  }

  // The program run afresh on the writer's keys, until it waits for the confirmation.
  std::string run_writer(const Writer& writer) {
    start_over();
    terminal.push_key(keys::kEnter);
    for (const keys::Key key : writer.keys) terminal.push_key(key);
    return shown_text(screen_when_waiting());
  }

  std::map<std::string, std::string> originals_ = {
      {"KALMERIX.EXE",
       "\x7f"
       "ELF das Programm"},
      {"KALMERIX.TER", dos_lines({appointment("9501101000", "Zahnarzt")})},
      {"KALMERIX.GEB", dos_lines({birthday("0115", "Oma")})},
      {"KALMERIX.HLP", "Hilfe"},
      {"KALMERIX.CFG", "PRINTER=LPT2\r\n"},
      {"KALMERIX.FAR", "\r\n 23\r\n  7\r\n112"},
  };
};

// What the writer leaves in a file of the user's that its name leads to.
std::string written_by(const Writer& writer, const std::map<std::string, std::string>& originals,
                       const calendar::ColorSet& colors) {
  const std::string name = writer.name;
  if (name == "TERMINE.SIK") return originals.at("KALMERIX.TER");
  if (name == "BIRTHDAY.SIK") return originals.at("KALMERIX.GEB");
  if (name == "KALMERIX.FAR") return calendar::color_file_text(colors);
  return "";  // a new data file; the print file is looked at on its own
}

enum class Link { symlink, hard_link, to_missing };

struct Plant {
  Link link;
  std::string target;
};

std::string describe(const Writer& writer, const Plant& plant) {
  const char* how = plant.link == Link::symlink     ? " symlinked to "
                    : plant.link == Link::hard_link ? " hard-linked to "
                                                    : " symlinked to the missing ";
  return std::string(writer.what) + ": " + writer.name + how + plant.target;
}

// Every way the writer's name can lead elsewhere: to each program file but its own by a symlink
// and by a hard link, to where one that may be missing would be made, and to the user's file.
std::vector<Plant> plants_for(const Writer& writer) {
  std::vector<Plant> plants;
  for (const std::string& target : kProgramFiles) {
    if (writer.own && target == writer.own) continue;
    plants.push_back({Link::symlink, target});
    plants.push_back({Link::hard_link, target});
    // Without a data file there is nothing to copy or print: that is another failure.
    if (target != "KALMERIX.TER" && target != "KALMERIX.GEB") plants.push_back({Link::to_missing, target});
  }
  plants.push_back({Link::symlink, kOwnFile});
  return plants;
}

TEST_F(WrittenFiles, ANameLeadingToAProgramFileIsRefusedAndALinkToAnotherFileIsWritten) {
  for (const Writer& writer : writers()) {
    for (const Plant& plant : plants_for(writer)) {
      SCOPED_TRACE(describe(writer, plant));
      fill();
      fs::remove(file(writer.name));
      if (plant.link == Link::hard_link) {
        ASSERT_EQ(::link(file(plant.target).c_str(), file(writer.name).c_str()), 0);
      } else {
        fs::create_symlink(plant.target, file(writer.name));
      }
      if (plant.link == Link::to_missing) fs::remove(file(plant.target));
      const std::string shown = run_writer(writer);
      if (plant.target == kOwnFile) {
        EXPECT_EQ(shown.find(writer.refused), std::string::npos) << shown;
        EXPECT_TRUE(fs::is_symlink(file(writer.name)));
        const std::string own = testsupport::read_file(file(kOwnFile));
        if (std::string(writer.name) == "LISTE.TXT") {
          EXPECT_NE(own.find("KALMERIX Termin"), std::string::npos) << own;
        } else {
          EXPECT_EQ(own, written_by(writer, originals_, session.settings.colors));
        }
      } else {
        EXPECT_NE(shown.find(writer.refused), std::string::npos) << shown;
      }
      for (const auto& [name, text] : originals_) {
        if (writer.own && name == writer.own) continue;
        if (plant.link == Link::to_missing && name == plant.target) {
          EXPECT_FALSE(fs::exists(file(name))) << name;
        } else {
          EXPECT_EQ(testsupport::read_file(file(name)), text) << name;
        }
      }
    }
  }
}

// Backups and a print file made new are no wider than the data files; an existing one keeps
// the permissions it has.
TEST_F(WrittenFiles, NewBackupsAndPrintFilesGetNoPermissionTheDataFilesDoNotGive) {
  const Umask umask(022);
  const Writer& backups = writer_of("TERMINE.SIK");
  const Writer& printing = writer_of("LISTE.TXT");
  struct Case {
    mode_t data;
    mode_t existing;  // 0: none there before
    mode_t made;
  };
  for (const Case c : {Case{0600, 0, 0600}, Case{0644, 0, 0644}, Case{0640, 0, 0640}, Case{0600, 0644, 0644}}) {
    SCOPED_TRACE(testing::Message() << std::oct << "data " << c.data << ", existing " << c.existing);
    fill();
    ::chmod(file("KALMERIX.TER").c_str(), c.data);
    ::chmod(file("KALMERIX.GEB").c_str(), c.data);
    if (c.existing) {
      for (const char* name : {"TERMINE.SIK", "BIRTHDAY.SIK", "LISTE.TXT"}) {
        testsupport::write_file(file(name), "alt");
        ::chmod(file(name).c_str(), c.existing);
      }
    }
    run_writer(backups);
    run_writer(printing);
    EXPECT_EQ(testsupport::read_file(file("TERMINE.SIK")), originals_["KALMERIX.TER"]);
    EXPECT_NE(testsupport::read_file(file("LISTE.TXT")).find("KALMERIX Termin"), std::string::npos);
    for (const char* name : {"TERMINE.SIK", "BIRTHDAY.SIK", "LISTE.TXT"})
      EXPECT_EQ(mode_of(file(name)), c.made) << name;
  }
}

// A change refuses a temporary file with a second name; the program's end leaves it too.
TEST_F(WrittenFiles, AHardLinkedTemporaryFileOutlivesTheProgram) {
  fill();
  const fs::path temp = file(calendar::kTempFileName);
  ASSERT_EQ(::link(file(kOwnFile).c_str(), temp.c_str()), 0);
  keys({keys::kEnter, keys::alt('x'), keys::from_char('j')});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_EQ(testsupport::read_file(file(kOwnFile)), kOwnText);
}

}  // namespace
