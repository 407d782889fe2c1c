// F1 in every dialog of the calendar shows the help of that dialog, however it was reached:
// from its menu item, through a hot key over another dialog, and again once a nested one closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

namespace keys = platform::keys;

// Each test gets its own copy of the real help file in the session directory, so the titles
// checked below come from the shipped text.
class DialogHelp : public screentest::FullScreenTest {
 protected:
  void SetUp() override {
    // Overwriting lets the copy succeed even when a help file is already at the target.
    std::filesystem::copy_file(std::string(KMX_SOURCE_DIR) + "/calendar/help/KALMERIX.HLP", session.files.help,
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// The cast to unsigned comes first, so a character above 0x7F doesn't arrive as a negative number.
keys::Key ch(char c) { return keys::from_char(static_cast<std::uint8_t>(c)); }

TEST_F(DialogHelp, F1ShowsTheHelpOfTheDialogOnTop) {
  struct Case {
    const char* name;
    std::vector<keys::Key> before;  // after the welcome box
    const char* title;
  };
  // The keys start from the bare menu bar: a menu letter, an item letter, then whatever leads
  // deeper. The closing note of the colours comes after twelve Enters, one for each value left as
  // it is.
  const Case cases[] = {
      {"backups, their confirmation", {ch('d'), ch('s')}, "Sicherheitskopien anlegen"},
      {"new appointment file, its question", {ch('d'), ch('t')}, "Neue Termindatei"},
      {"new birthday file, its question", {ch('d'), ch('g')}, "Neue Geburtstagsdatei"},
      {"printing, its question", {ch('d'), ch('d')}, "Drucken"},
      {"printer configuration", {ch('d'), ch('k')}, "Druckerkonfiguration"},
      {"all appointments", {ch('l'), ch('a')}, "Alle Termine"},
      {"one date, its form", {ch('l'), ch('e')}, "Ein Datum"},
      {"search, its form", {ch('l'), ch('s')}, "Suchbegriff"},
      {"old appointments deleted", {ch('c'), ch('a')}, "Alte Termine löschen"},
      {"deleting of a date, its form", {ch('c'), ch('e')}, "Einen Termin löschen"},
      {"deleting a birthday, its form", {ch('c'), ch('g')}, "Geburtstag löschen"},
      {"DOS command, its field", {ch('u'), ch('d')}, "DOS-Befehl"},
      {"colours, a value being asked", {ch('u'), ch('f')}, "Farbwerte"},
      {"colours, the closing note",
       {ch('u'), ch('f'), keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter,
        keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter},
       "Farben"},
      {"ASCII table", {ch('u'), ch('a')}, "ASCII-Tabelle"},
      {"version box over the menu bar", {keys::ctrl('v')}, "Version"},
      {"version box over the search form", {ch('l'), ch('s'), keys::ctrl('v')}, "Version"},
      {"the search form again after the version box", {ch('l'), ch('s'), keys::ctrl('v'), keys::kEsc}, "Suchbegriff"},
      {"quit question over the search form", {ch('l'), ch('s'), keys::alt('x')}, "Programm beenden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh program for each case keeps the dialogs left open by the previous one from taking
    // these keys.
    start_over();
    // keys( ) calls the fixture's method although a namespace has the same name; before :: the
    // compiler looks up namespaces and types and passes over functions.
    keys({keys::kEnter});
    for (const keys::Key key : c.before) terminal.push_key(key);
    keys({keys::kF1});
    const platform::Screen& help = screen_when_waiting();
    // The frame characters around the title pin it whole, so the same word in the help text
    // doesn't count.
    EXPECT_NE(help.row_text(2).find("┤ " + std::string(c.title) + " ├"), std::string::npos) << help.text();
  }
}

// Deleting asks about each line in a window of its own; F1 there still tells of the deletion.
TEST_F(DialogHelp, F1AtTheDeletionQuestionShowsTheDeletionsHelp) {
  // The file has year, month, day and then the time: 950315 and 0800. The form below takes the
  // same day as 150395.
  testsupport::write_file(session.files.appointments, "9503150800Erster" + std::string(60, ' ') + "\r\n");
  keys({keys::kEnter, ch('c'), ch('e')});
  type("150395");
  keys({keys::kEnter, keys::kF1});
  const platform::Screen& help = screen_when_waiting();
  EXPECT_NE(help.row_text(2).find("┤ Einen Termin löschen ├"), std::string::npos) << help.text();
}

}  // namespace
