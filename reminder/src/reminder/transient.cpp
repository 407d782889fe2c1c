#include "reminder/transient.hpp"

#include <cstdio>
#include <optional>

#include "platform/files/dos_text.hpp"
#include "platform/files/regular_file.hpp"
#include "platform/text/cp437.hpp"
#include "platform/text/long_options.hpp"
#include "platform/text/terminal_text.hpp"
#include "platform/text/text_format.hpp"
#include "reminder/search.hpp"

namespace reminder {

namespace {

using platform::kLongHelp;
using platform::kLongVersion;

constexpr std::string_view kBell = "\a";
constexpr std::string_view kBannerNotice = "Linux-Fassung";
constexpr std::string_view kHelpBanner = "KMXMEMO %s ─ Residentes Erinnerungsprogramm.";
constexpr std::string_view kHelpNoticeGap = "       ";
constexpr std::string_view kOldDosLine1 = "* Dieses Programm erfordert MS-DOS Version 3.0 oder höher oder ein";
constexpr std::string_view kOldDosLine2 = "* hierzu kompatibles Betriebssystem!";
constexpr std::string_view kHelpText =
    // clang-format off
    "Aufrufmöglichkeiten:      KMXMEMO [ /D | /? | std min ] \n"
    "\n"
    "   KMXMEMO  ......... sucht in der Terminkalenderdatei KALMERIX.TER, die in\n"
    "                      demselben Verzeichnis stehen muß wie KMXMEMO selbst,\n"
    "                      nach dem nächsten heute anstehenden Termin. Wird ein\n"
    "                      solcher gefunden, so installiert sich KMXMEMO im\n"
    "                      Arbeitsspeicher und erinnert zur entsprechenden Uhr-\n"
    "                      zeit an den Termin.\n"
    "\n"
    "   KMXMEMO std min .. erinnert um die angegebene Uhrzeit (std:min Uhr) mit\n"
    "                      einem Weckton und einer optischen Meldung.\n"
    "\n"
    "                      In beiden Fällen versucht KMXMEMO nach der Termin-\n"
    "                      erinnerung, sich selbst aus dem Speicher wieder zu\n"
    "                      entfernen. Dies kann jedoch nur gelingen, wenn nach\n"
    "                      KMXMEMO kein anderes residentes Programm geladen wurde.\n"
    "\n"
    "   KMXMEMO /D ....... deinstalliert KMXMEMO \"von Hand\".\n"
    // clang-format on
    "   KMXMEMO /? ....... zeigt diese Hilfe.";

constexpr std::string_view kRemovePrefix = "KMXMEMO: ";
constexpr std::string_view kRemoved = "Programm wurde aus dem Arbeitsspeicher entfernt.\n";
constexpr std::string_view kNotLoaded = "Das Programm ist nicht resident geladen!\n";
constexpr std::string_view kCannotRemove =
    "Das Programm kann nicht entfernt werden! Ein anderes Programm\n"
    "wurde darüber geladen.\n";

constexpr std::string_view kInvalidBanner = "KMXMEMO %s - Residentes Erinnerungsprogramm.";
constexpr std::string_view kInvalidNoticeGap = "   ";
constexpr std::string_view kInvalidLine1 = "Ungültige(r) Parameter angegeben! KMXMEMO /? gibt Hilfe.";
constexpr std::string_view kInvalidLine2 = "Korrekter Aufruf: KMXMEMO [ /D | /? | stunde minuten].";

constexpr std::string_view kAppointmentFile = "KALMERIX.TER";
constexpr std::string_view kFileNotFound = "Fehler: Terminkalenderdatei %s nicht gefunden!";
constexpr std::string_view kFileNotFoundHint = "(Aufruf: KMXMEMO /? für Hilfe.)";
constexpr std::string_view kInstalled = "KMXMEMO %s wurde installiert.";
constexpr std::string_view kRemindAt = "Um %s:%s Uhr wird an die folgende Eintragung erinnert:";
constexpr std::string_view kNoAppointment = "KMXMEMO: Für heute liegt kein Termineintrag vor!";
constexpr std::string_view kAlreadyLoaded = "Fehler: Das Programm ist bereits geladen!";
constexpr std::string_view kInstallFailed = "KMXMEMO: Das Programm konnte nicht geladen werden [Fehler Nr. %i]!";

constexpr std::string_view kTimeAnnouncement =
    // clang-format off
    "KMXMEMO:  Um %2.2i:%2.2i Uhr wird an den fälligen Termin erinnert und das\n"
    "════════  Programm automatisch deinstalliert, sofern dies möglich ist.\n"
    "          Durch erneuten Aufruf mit dem Parameter /d kann das Programm wieder\n"
    "          aus dem Speicher entfernt werden, sofern kein anderes residentes\n"
    "          Programm darüber geladen wird (und die Alarmzeit noch nicht erreicht\n"
    // clang-format on
    "          wurde).";

constexpr int kExitOk = 0;
constexpr int kExitOldDos = 33;
constexpr int kExitUsage = 1;
constexpr int kExitNoFile = 1;
constexpr int kExitNotInstalled = 99;
constexpr int kInstallAlreadyLoaded = 1;

bool starts_with_either(const std::vector<std::string>& args, std::string_view a, std::string_view b) {
  return !args.empty() && (args[0].starts_with(a) || args[0].starts_with(b));
}

int help(const StartEnvironment& env, platform::TextSink& out) {
  const std::string version(kVersion);
  out << '\n' << platform::format(kHelpBanner.data(), version.c_str()) << kHelpNoticeGap << kBannerNotice;
  if (env.dos_major < 3) {
    out << "\n\n" << kOldDosLine1 << kBell << '\n' << kOldDosLine2 << "\n\n";
    return kExitOldDos;
  }
  out << "\n\n" << kHelpText << '\n';
  return kExitOk;
}

// The banner line with the version, on a line of its own.
int version_text(platform::TextSink& out) {
  const std::string version(kVersion);
  out << '\n' << platform::format(kHelpBanner.data(), version.c_str()) << kHelpNoticeGap << kBannerNotice << '\n';
  return kExitOk;
}

int remove_by_hand(Package& package, platform::TextSink& out) {
  const int result = package.remove();
  out << '\n' << kRemovePrefix;
  if (result == 0) out << kRemoved;
  if (result == 2) out << kNotLoaded;
  if (result == 3) out << kCannotRemove;
  return kExitOk;
}

int invalid_call(platform::TextSink& out) {
  const std::string version(kVersion);
  out << '\n'
      << platform::format(kInvalidBanner.data(), version.c_str()) << kInvalidNoticeGap << kBannerNotice << '\n'
      << '\n'
      << kInvalidLine1 << '\n'
      << kInvalidLine2 << "\n\n";
  return kExitUsage;
}

// Hands over to the resident package; prints why when the program did not go resident.
int go_resident(const ResidentImage& image, Package& package, platform::TextSink& out) {
  out.flush();
  const int result = package.install(image);
  if (result == kInstallAlreadyLoaded) {
    out << kBell << '\n' << kAlreadyLoaded << '\n';
  } else {
    out << '\n' << platform::format(kInstallFailed.data(), result) << '\n';
  }
  return kExitNotInstalled;
}

std::optional<Appointment> search_file(int fd, const platform::DateTime& now) {
  platform::DosTextReader reader(fd);
  return next_appointment(reader, now);
}

int appointment_mode(const StartEnvironment& env, Package& package, platform::TextSink& out) {
  ResidentImage image;
  image.window.appointment_mode = true;
  const std::filesystem::path file = env.program_path.parent_path() / kAppointmentFile;
  // A directory or a FIFO in the file's place is no appointment file either.
  platform::UniqueFd fd = platform::open_regular_for_reading(file);
  if (!fd.valid()) {
    out << kBell << '\n' << platform::format(kFileNotFound.data(), file.c_str()) << '\n' << kFileNotFoundHint << '\n';
    return kExitNoFile;
  }
  const std::optional<Appointment> found = search_file(fd.get(), env.now);
  fd.reset();
  if (!found) {
    out << '\n' << kNoAppointment << '\n';
    return kExitOk;
  }
  image.alarm = {found->hour, found->minute};
  image.window.line = found->line;
  const std::string version(kVersion);
  out << '\n'
      << platform::format(kInstalled.data(), version.c_str()) << '\n'
      << platform::format(kRemindAt.data(), found->hour_field.c_str(), found->minute_field.c_str()) << '\n'
      << platform::cp437_to_utf8(platform::terminal_line_text(std::string_view(found->line).substr(10))) << '\n';
  return go_resident(image, package, out);
}

// The remainder keeps the sign of the dividend, as C's % does.
int remainder_of(const std::string& arg, int divisor) { return static_cast<int>(field_value(arg) % divisor); }

int time_mode(const std::vector<std::string>& args, Package& package, platform::TextSink& out) {
  ResidentImage image;
  image.alarm = {remainder_of(args[0], 24), remainder_of(args[1], 60)};
  out << '\n' << platform::format(kTimeAnnouncement.data(), image.alarm.hour, image.alarm.minute) << '\n';
  return go_resident(image, package, out);
}

}  // namespace

int run_transient_start(const std::vector<std::string>& args, const StartEnvironment& env, Package& package,
                        platform::TextSink& out) {
  if (starts_with_either(args, "/?", "-?") || env.dos_major < 3) return help(env, out);
  if (!args.empty() && args[0] == kLongHelp) return help(env, out);
  if (!args.empty() && args[0] == kLongVersion) return version_text(out);
  if (starts_with_either(args, "/d", "/D")) return remove_by_hand(package, out);
  if (args.empty()) return appointment_mode(env, package, out);
  if (args.size() != 2) return invalid_call(out);
  return time_mode(args, package, out);
}

}  // namespace reminder
