// Keys typed ahead, in the headless full-screen calendar: keys that reach the terminal in one
// write with those that lead to a question are lost once the question is shown, so the question
// waits on the screen and no data file changes; a key typed alone after it still answers it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/calendar/calendar_files.hpp"
#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using calendar_test::appointment;
using calendar_test::birthday;
using calendar_test::dos_lines;
namespace keys = platform::keys;
using Keys = std::vector<keys::Key>;

Keys keys_of(std::string_view text) {
  Keys list;
  for (char c : text) list.push_back(keys::from_char(static_cast<std::uint8_t>(c)));
  return list;
}

Keys joined(Keys first, const Keys& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::string kAppointments =
    dos_lines({appointment("9503150800", "Erster"), appointment("9503150900", "Zweiter")});
const std::string kBirthdays = dos_lines({birthday("1105", "Anna"), birthday("1105", "Bert")});

struct Case {
  std::string_view name;
  Keys alone;               // typed one by one, each after the screen before it was seen
  Keys at_once;             // then in one write
  std::string_view asking;  // what the screen shows while the program waits
};

const Case kCases[] = {
    {"a date and its first question's answer", keys_of("\rce"), keys_of("150395\rjj"), "Eintrag: Erster"},
    {"a double J at a date's first question", joined(keys_of("\rce"), keys_of("150395\r")), keys_of("jj"),
     "Eintrag: Zweiter"},
    {"a birthday and its question's answer", keys_of("\rcg"), keys_of("0511\rj"), "Eintrag: Anna"},
    {"Alt-X and J", keys_of("\r"), {keys::alt('x'), keys::from_char('j')}, "Programm beenden? (J/n)"},
    {"Quit on the bar and J", keys_of("\r"), keys_of("qj"), "Programm beenden? (J/n)"},
    {"twelve Returns at the colour questions", keys_of("\ruf"), keys_of("\r\r\r\r\r\r\r\r\r\r\r\r"),
     "Allgemeine Textfarbe:"},
    {"an appointment and its confirmation's answer", keys_of("\ret"), keys_of("160395\r1200\rNeu\rj"),
     "Ist diese Eingabe korrekt?"},
    {"backups and the key of their confirmation", keys_of("\rd"), keys_of("s\r"), "[Return] zur Bestätigung"},
    {"a new appointment file and J at its overwrite question", keys_of("\rd"), keys_of("tj"),
     "Überschreiben? [j/N]"},
    {"a new birthday file and J at its overwrite question", keys_of("\rd"), keys_of("gj"), "Überschreiben? [j/N]"},
};

class TypeAhead : public screentest::FullScreenTest {
 protected:
  TypeAhead() { session.files.colors = dir / "KALMERIX.FAR"; }
};

TEST_F(TypeAhead, KeysSentWithThoseBeforeAQuestionDoNotAnswerIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::write_file(session.files.appointments, kAppointments);
    testsupport::write_file(session.files.birthdays, kBirthdays);
    start_over();
    for (const keys::Key key : c.alone) terminal.push_key(key);
    terminal.push_keys_at_once(c.at_once);
    const platform::Screen& screen = screen_when_waiting();
    EXPECT_NE(screen.text().find(c.asking), std::string::npos) << screen.text();
    EXPECT_GT(terminal.dropped_inputs(), 0);
    EXPECT_EQ(appointments(), kAppointments);
    EXPECT_EQ(birthdays(), kBirthdays);
    EXPECT_FALSE(std::filesystem::exists(session.files.colors));
  }
}

TEST_F(TypeAhead, AKeyTypedAfterTheQuestionShowsAnswersIt) {
  testsupport::write_file(session.files.appointments, kAppointments);
  for (const keys::Key key : keys_of("\rce")) terminal.push_key(key);
  terminal.push_keys_at_once(keys_of("150395\rjj"));
  for (const keys::Key key : keys_of("jn")) terminal.push_key(key);
  (void)screen_when_waiting();
  EXPECT_EQ(appointments(), dos_lines({appointment("9503150900", "Zweiter")}));
}

}  // namespace
