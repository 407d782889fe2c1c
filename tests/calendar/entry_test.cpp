// Entering appointments and birthdays: the forms, the confirmation, the checks with the error
// box, and what the data files hold afterwards, byte for byte.

#include "calendar/entry.hpp"

#include <gtest/gtest.h>

#include "tests/calendar/full_screen_fixture.hpp"

namespace {

using screentest::Picture;
using screentest::ScreenIs;
namespace keys = platform::keys;

class Entry : public screentest::FullScreenTest {
 protected:
  // From the welcome box into " Eintragen " / " Termin ".
  void open_appointment_form() { keys({keys::kEnter, keys::from_char('e'), keys::from_char('t')}); }
  void open_birthday_form() { keys({keys::kEnter, keys::from_char('e'), keys::from_char('g')}); }
  // Date, time and text typed with Enter after each; the text's Enter completes the form.
  void appointment(std::string_view date, std::string_view time, std::string_view text) {
    type(date);
    keys({keys::kEnter});
    type(time);
    keys({keys::kEnter});
    type(text);
    keys({keys::kEnter});
  }
};

const std::string kBlankText(66, ' ');
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// The entry window over the open " Eintragen " pull-down.
Picture appointment_form_picture() {
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 8, 11, 'S');
  p.block(1, 7, {"┌──────────────┐", "│  Termin      │", "│  Geburtstag  │", "└──────────────┘"}, 'M');
  p.attr_run(2, 8, 13, 'S').attrs(3, 10, "H");
  p.block(11, 0,
          {
              "╔╣ Eintragen eines Termins ╠═════════════════════╗",
              "║                                                ║",
              "║                                                ║",
              "║  Datum:        .  .                            ║",
              "║                                                ║",
              "║  Uhrzeit:      :                               ║",
              "║                                                ║",
              "║  Eintragung:                                   ║",
              "║                                                ║",
              "║                                  │Zeilenende   ║",
              "║                                                ║",
              "║                                                ║",
              "╚═══════════════════════════════[ESC]=Abbruch════╝",
          },
          'T');
  p.attr_run(14, 15, 8, 'F').attr_run(16, 15, 5, 'F').attr_run(18, 15, 33, 'F').attr_run(19, 15, 33, 'F');
  p.attr_run(20, 35, 11, 'G');
  return p;
}

TEST_F(Entry, AppointmentFormWaitsInTheDateField) {
  open_appointment_form();
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, appointment_form_picture()));
  EXPECT_EQ(screen.cursor().row, 14);
  EXPECT_EQ(screen.cursor().col, 15);
  EXPECT_TRUE(screen.cursor().visible);
}

TEST_F(Entry, ConfirmationAsksWithAYellowJ) {
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  Picture p = appointment_form_picture();
  p.text(14, 15, "15.03.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  p.block(8, 6,
          {
              "┌──────────────────────────────────────────┐",
              "│                                          │",
              "│      Ist diese Eingabe korrekt?   J      │",
              "│                                          │",
              "└──────────────────────────────────────────┘",
          },
          'M');
  p.attrs(10, 42, "H").shadow(8, 6, 12, 49);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
}

TEST_F(Entry, InvalidEntryShowsTheErrorBoxWithThreeTones) {
  open_appointment_form();
  appointment("310495", "1400", "Zahnarzt");
  keys({keys::kEnter});
  Picture p = appointment_form_picture();
  p.text(14, 15, "31.04.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  p.block(5, 50, {"┌───────────────────────┐", "│ Fehlerhafter Eintrag! │", "└───────────────────────┘"}, 'R');
  p.shadow(5, 50, 7, 74);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
  EXPECT_EQ(speaker.divisors, (std::vector<std::uint16_t>{2000, 2500, 3100}));
  EXPECT_EQ(appointments(), "\r\n");
}

TEST_F(Entry, AfterTheErrorBoxTheFormShowsTheTypedContentsAgain) {
  open_appointment_form();
  appointment("310495", "1400", "Zahnarzt");
  keys({keys::kEnter, keys::kEnter});
  Picture p = appointment_form_picture();
  p.text(14, 15, "31.04.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
}

TEST_F(Entry, ChecksOfDateAndTime) {
  struct Case {
    const char* date;
    const char* time;
    const char* stored;  // the line's ten key characters; null: the error box
  };
  const Case cases[] = {
      {"310495", "1400", nullptr},      {"300495", "1400", "9504301400"}, {"290295", "0800", "9502290800"},
      {"1503", "1400", nullptr},        {"150395", "2400", nullptr},      {"150395", "2359", "9503152359"},
      {"150395", "", nullptr},          {"000395", "1200", nullptr},      {"151395", "1200", nullptr},
      {"311295", "0000", "9512310000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    testsupport::write_file(session.files.appointments, "\r\n");
    speaker.divisors.clear();
    start_over();
    keys({keys::kEnter, keys::from_char('e'), keys::from_char('t')});
    type(c.date);
    keys({keys::kEnter});
    type(c.time);
    keys({keys::kEnter});
    type("Termin");
    keys({keys::kEnter, keys::kEnter});
    screen_when_waiting();
    if (c.stored) {
      EXPECT_EQ(appointments(), "\r\n" + std::string(c.stored) + padded("Termin", 66) + "\r\n");
      EXPECT_TRUE(speaker.divisors.empty());
    } else {
      EXPECT_EQ(appointments(), "\r\n");
      EXPECT_EQ(speaker.divisors.size(), 3u);
    }
  }
}

TEST_F(Entry, NoAtTheConfirmationShowsTheFormAgainAndEscLeavesWithoutStoring) {
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  keys({keys::from_char('n')});
  Picture p = appointment_form_picture();
  p.text(14, 15, "15.03.95").text(16, 15, "14:00").text(18, 15, "Zahnarzt");
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));

  // Each run starts the program afresh: the whole script once more, then Esc in the form.
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  keys({keys::from_char('n'), keys::kEsc});
  Picture menu = screentest::main_screen_15_march_1995();
  menu.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 8, 11, 'S');
  menu.block(1, 7, {"┌──────────────┐", "│  Termin      │", "│  Geburtstag  │", "└──────────────┘"}, 'M');
  menu.attr_run(2, 8, 13, 'S').attrs(3, 10, "H");
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(ScreenIs(screen, menu));
  EXPECT_FALSE(screen.cursor().visible);
  EXPECT_EQ(appointments(), "\r\n");
}

TEST_F(Entry, TwoAppointmentsOfADayAreStoredInTimeOrder) {
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  keys({keys::kEnter, keys::from_char('t')});
  appointment("150395", "0900", "Friseur");
  keys({keys::kEnter});
  screen_when_waiting();
  EXPECT_EQ(appointments(), "\r\n9503150900" + padded("Friseur", 66) + "\r\n9503151400" + padded("Zahnarzt", 66) + "\r\n");
}

TEST_F(Entry, TheTextHoldsSixtySixCharactersOnTwoRows) {
  open_appointment_form();
  const std::string text = std::string(33, 'a') + std::string(33, 'b');
  appointment("150395", "1400", text);
  keys({keys::kEnter});
  screen_when_waiting();
  EXPECT_EQ(appointments(), "\r\n9503151400" + text + "\r\n");
}

TEST_F(Entry, F10CompletesFromTheDateFieldWithoutTheQuestion) {
  open_appointment_form();
  keys({keys::alt('u')});
  type("1400");
  keys({keys::alt('e')});
  type("Zahnarzt");
  keys({keys::alt('d')});
  type("150395");
  keys({keys::kF10});
  screen_when_waiting();
  EXPECT_EQ(appointments(), "\r\n9503151400" + padded("Zahnarzt", 66) + "\r\n");
}

TEST_F(Entry, F9TypesTodaysDate) {
  open_appointment_form();
  keys({keys::alt('e'), keys::kF9});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_TRUE(testsupport::ScreenRowsAre(screen, 18, {"║  Eintragung: 3-15-95                           ║   6  7  8  9 10 11 12 10    │"}));
}

TEST_F(Entry, HotKeysAreOffInTheFormAndBackAfterwards) {
  open_appointment_form();
  keys({keys::ctrl('v'), keys::alt('x')});
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), appointment_form_picture()));
  open_appointment_form();
  keys({keys::ctrl('v'), keys::kEsc, keys::alt('x'), keys::kEnter});
  const screentest::Outcome outcome = run();
  EXPECT_TRUE(outcome.ended);
}

TEST_F(Entry, BirthdayIsStoredMonthFirst) {
  open_birthday_form();
  type("0511");
  keys({keys::kEnter});
  type("Tante Käthe");
  keys({keys::kEnter, keys::kEnter});
  screen_when_waiting();
  EXPECT_EQ(birthdays(), "\r\n1105" + padded("Tante K\x84the", 50) + "\r\n");
}

TEST_F(Entry, BirthdayFormAndItsConfirmation) {
  open_birthday_form();
  type("2902");
  keys({keys::kEnter});
  type("Leo");
  keys({keys::kEnter});
  Picture p = screentest::main_screen_15_march_1995();
  p.attr_run(0, 1, 7, 'M').attrs(0, 2, "H").attr_run(0, 8, 11, 'S');
  p.block(1, 7, {"┌──────────────┐", "│  Termin      │", "│  Geburtstag  │", "└──────────────┘"}, 'M');
  p.attrs(2, 10, "H").attr_run(3, 8, 13, 'S');
  p.block(6, 8,
          {
              "╔╣ Eintragen eines Geburtstags ╠══════════════════════════════╗",
              "║                                                             ║",
              "║                                                             ║",
              "║   Geburtstag (Tag und Monat):  29.02                        ║",
              "║                                                             ║",
              "║   Eintragung:                                               ║",
              "║   Leo                                                       ║",
              "║                                                             ║",
              "║                                                             ║",
              "║                                                             ║",
              "║                                                             ║",
              "║                                                             ║",
              "╚════════════════════════════════════════════ [Esc]=Abbruch ══╝",
          },
          'T');
  p.attr_run(9, 41, 5, 'F').attr_run(12, 12, 50, 'F').shadow(6, 8, 18, 70);
  p.block(17, 17,
          {
              "┌───────────────────────────────────────────┐",
              "│                                           │",
              "│       Ist diese Eingabe korrekt?   J      │",
              "│                                           │",
              "└───────────────────────────────────────────┘",
          },
          'M');
  p.attrs(19, 54, "H").shadow(17, 17, 21, 61);
  EXPECT_TRUE(ScreenIs(screen_when_waiting(), p));
  EXPECT_EQ(birthdays(), "\r\n");
}

TEST_F(Entry, AnUnreadableDataFileIsReportedAndNothingIsStored) {
  std::filesystem::remove(session.files.appointments);
  std::filesystem::create_directory(session.files.appointments);
  open_appointment_form();
  appointment("150395", "1400", "Zahnarzt");
  keys({keys::kEnter});
  const platform::Screen& screen = screen_when_waiting();
  EXPECT_NE(screen.text().find("Fehler 206: Datei"), std::string::npos) << screen.text();
  EXPECT_EQ(terminal.bells(), 1);
  keys({keys::kEnter});
  Picture menu = screentest::main_screen_15_march_1995();
  EXPECT_TRUE(testsupport::ScreenRowsAre(screen_when_waiting(), 11, {"░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░┌────┤ Aktueller Kalender ├─────┐"}));
}

TEST(EntryChecks, DateAndTime) {
  EXPECT_TRUE(calendar::date_check('2', '9', '0', '2'));
  EXPECT_TRUE(calendar::date_check('3', '1', '1', '2'));
  EXPECT_FALSE(calendar::date_check('3', '1', '0', '4'));
  EXPECT_FALSE(calendar::date_check('3', '0', '0', '2'));
  EXPECT_FALSE(calendar::date_check(' ', '5', '0', '3'));
  EXPECT_TRUE(calendar::time_check('2', '3', '5', '9'));
  EXPECT_FALSE(calendar::time_check('2', '4', '0', '0'));
  EXPECT_FALSE(calendar::time_check('1', '2', ' ', ' '));
}

TEST(EntryChecks, StoreFailuresHaveMessages) {
  EXPECT_FALSE(calendar::store_failure_message(calendar::StoreStatus::ok, "A.TER"));
  EXPECT_EQ(*calendar::store_failure_message(calendar::StoreStatus::unreadable, "A.TER"),
            "\n\a  Fehler 206: Datei A.TER kann nicht gelesen werden!");
  EXPECT_TRUE(calendar::store_failure_message(calendar::StoreStatus::temp_failed, "A.TER"));
  EXPECT_TRUE(calendar::store_failure_message(calendar::StoreStatus::replace_failed, "A.TER"));
}

}  // namespace
