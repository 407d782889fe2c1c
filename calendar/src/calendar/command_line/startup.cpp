#include "calendar/command_line/startup.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "calendar/command_line/batch_listing.hpp"
#include "calendar/command_line/number_value.hpp"
#include "calendar/command_line/selftest.hpp"
#include "calendar/data/store.hpp"
#include "calendar/files/input_file.hpp"
#include "calendar/printing/printer_name.hpp"
#include "calendar/screens/month_grid.hpp"
#include "kit/datetext.hpp"
#include "platform/text/ascii.hpp"
#include "platform/text/cp437_literal.hpp"
#include "platform/text/long_options.hpp"
#include "platform/text/text_format.hpp"

namespace calendar {

using platform::literals::operator""_cp437;
namespace {

// The long options' second character is no option letter, so they take no meaning away from
// the options of one letter.
using platform::kLongHelp;
using platform::kLongVersion;

constexpr int kMinDosVersion = 3;

constexpr int kExitVersionTooOld = 104;
constexpr int kExitWrongName = 99;
constexpr int kExitInvalidOption = 101;
constexpr int kExitUsage = 102;
constexpr int kExitVersionLine = 103;
constexpr int kExitListing = 105;
constexpr int kExitMonthCalendar = 106;
constexpr int kExitDiagnostics = 999;
constexpr int kExitSelfTestFailed = 151;
constexpr int kExitCreateFailed = 201;
constexpr int kExitCloseFailed = 202;
constexpr int kExitNoHelpFile = 130;
constexpr int kExitCommandFailed = 1;
constexpr int kExitLongOption = 0;

constexpr std::string_view kProgramFileName = "KALMERIX.EXE";
constexpr int kListedAppointments = 6;
constexpr int kListedBirthdays = 4;

constexpr std::string_view kVersionTooOld = "Fehler 104: Das Programm läuft leider erst ab DOS Version 3.0 !"_cp437;
constexpr std::string_view kWrongName = "\n\aFehler: Die Programmdatei heißt nicht KALMERIX.EXE!\n"_cp437;
constexpr std::string_view kInvalidOption = ": Fehler 101: ungültige Option \""_cp437;
constexpr std::string_view kInvalidOptionEnd = "\"; Option \"/?\" für Hilfe.\n"_cp437;
constexpr std::string_view kBadKOption = "\nFehlerhafter Aufruf der /K-Option!\n";
constexpr std::string_view kChecksumStart = ": Es wird eine Checksumme ermittelt; bitte Geduld...\n";
constexpr std::string_view kChecksumUnreadable = "\nFehler 152: Die Programmdatei ";
constexpr std::string_view kChecksumUnreadableEnd = " kann nicht gelesen werden! Weiter mit <Return> ...\a";
constexpr std::string_view kChecksumDiffers = "\nFehler 153: Die Checksumme der Programmdatei stimmt nicht";
constexpr std::string_view kStartWithoutC = "\nDas Programm kann ohne Parameter /C trotzdem gestartet werden.\n";
constexpr std::string_view kCannotCreate = " kann nicht angelegt werden!\a";
constexpr std::string_view kHelpUnreadable = " kann nicht gelesen werden!\a\n";

constexpr std::string_view kUsageTitle = " ─ Kleines Terminkalenderprogramm. ─ Portierung für Linux-Terminals."_cp437;
constexpr std::string_view kUsageBody =
    // clang-format off
    "\nGeschrieben in C++20, übersetzt mit GCC, gebaut mit CMake und Ninja;"
    "\nBildschirm und Tastatur über ncursesw, Ton über ALSA."
    "\n"
    "\nAufrufsyntax: "
    "\n     KALMERIX [Optionen]  "
    "\nZulässige Optionen:"
    "\n     /B  ...........  Ausgabe über BIOS-Funktionen"
    "\n     /C  ...........  führt Checksumme durch (Virentest)"
    "\n     /Fxx  .........  alternative Farbwahl Nr. xx [1..3]"
    "\n     /H oder /?  ...  diese Hilfe"
    "\n     /K mm jj  .....  nur Anzeigen des Monatskalenders         "
    "\n     /Lxx  .........  nur Auflisten der nächsten xx Termine und (maximal)"
    "\n                      der nächsten vier Geburtstage [Default ist 6]"
    "\n     /M  ...........  mit Maus-Unterstützung"
    "\n     /Pxxx  ........  Druckausgabe geht nach xxx (statt LPT1)"
    "\n     /S  ...........  Schwarzweiß-Bildschirm"
    "\n     /V  ...........  Anzeige der Versionsnummer"
    // clang-format on
    "\n"_cp437;

using platform::upper;

// What an option handler tells the loop: go on with the next argument, or end with a code.
using Step = std::optional<int>;
constexpr Step kContinue = std::nullopt;

class Startup {
 public:
  Startup(const std::vector<std::string>& args, const StartupContext& context)
      : args_(args), context_(context), out_(context.out) {}

  StartupOutcome run() {
    if (auto end = check_system()) return ending(*end);
    session_.files = program_files(context_.program);
    session_.settings.colors = default_colors();
    read_color_file(session_.files.colors, session_.settings.colors);
    read_config_file(session_.files.config, session_.settings);
    for (index_ = 0; index_ < args_.size(); ++index_) {
      if (auto end = option(args_[index_])) return ending(*end);
    }
    if (auto end = ensure_data_files()) return ending(*end);
    if (auto end = check_help_file()) return ending(*end);
    return StartupOutcome{std::nullopt, session_};
  }

 private:
  StartupOutcome ending(int code) {
    out_.flush();
    return StartupOutcome{code, session_};
  }

  Step check_system() {
    if (context_.dos_major_version < kMinDosVersion) {
      out_.write("\n" + std::string(kProgramTitle) + "\n" + std::string(kVersionTooOld) + "\n\a");
      return kExitVersionTooOld;
    }
    if (context_.program.string().find(kProgramFileName) == std::string::npos) {
      out_.write(kWrongName);
      return kExitWrongName;
    }
    return kContinue;
  }

  Step option(const std::string& arg) {
    if (arg == kLongHelp) return ending_well(usage());
    if (arg == kLongVersion) return ending_well(version());
    if (arg.size() < 2) return invalid(arg);
    switch (upper(arg[1])) {
      case '?':
      case 'H': return usage();
      case 'B': session_.settings.bios_output = true; return kContinue;
      case 'C': return self_test();
      case 'F': choose_colors(arg); return kContinue;
      case 'K': return month_calendar();
      case 'L': return listing(arg);
      case 'M': session_.settings.mouse = true; return kContinue;
      case 'P': printer(arg); return kContinue;
      case 'S': session_.settings.black_and_white = true; return kContinue;
      case 'V': return version();
      case '@': return (arg.size() == 3 && arg[2] == '@') ? diagnostics() : invalid(arg);
      default: return invalid(arg);
    }
  }

  // The text of a function that ends the program, as a success for the shell.
  static Step ending_well(Step) { return kExitLongOption; }

  Step invalid(const std::string& arg) {
    out_.write("\n" + std::string(kProgramTitle) + std::string(kInvalidOption));
    out_.write_native(arg);
    out_.write(kInvalidOptionEnd);
    return kExitInvalidOption;
  }

  Step usage() {
    out_.write("\n" + std::string(kProgramTitle) + std::string(kUsageTitle));
    out_.write(kUsageBody);
    return kExitUsage;
  }

  void choose_colors(const std::string& arg) {
    const bool digit = arg.size() == 3 && platform::is_digit(arg[2]);
    session_.settings.colors = color_set(digit ? arg[2] - '0' : 1);
  }

  void printer(const std::string& arg) {
    if (arg.size() <= 2) return;
    std::string_view name = std::string_view(arg).substr(2);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    session_.settings.printer = printer_name_from_utf8(name);
  }

  Step month_calendar() {
    if (index_ + 2 >= args_.size()) {
      out_.write(kBadKOption);
      return kExitMonthCalendar;
    }
    std::string text;
    if (!month_calendar_text(number_value(args_[index_ + 1]), number_value(args_[index_ + 2]), text)) {
      out_.write(kBadMonthMessage);
      return kExitCommandFailed;
    }
    out_.write(text);
    return kExitMonthCalendar;
  }

  Step listing(const std::string& arg) {
    int count = kListedAppointments;
    if (arg.size() > 2) count = number_value(std::string_view(arg).substr(2));
    if (count <= 0) count = kListedAppointments;
    const BatchListingFiles files{session_.files.config, session_.files.birthdays, session_.files.appointments};
    if (!batch_listing(files, today(context_.clock), count, kListedBirthdays, out_)) return kExitCommandFailed;
    return kExitListing;
  }

  Step version() {
    struct stat st {};
    const std::int32_t size =
        ::stat(session_.files.program.c_str(), &st) == 0 ? static_cast<std::int32_t>(st.st_size) : -1;
    out_.write("\n" + std::string(kProgramTitle) + " " + std::string(kBuildText) + "  [" + std::to_string(size) +
               " Bytes]\n");
    return kExitVersionLine;
  }

  Step diagnostics() {
    const auto now = context_.clock.now();
    out_.write(std::string("\n══ "_cp437) + std::string(kProgramTitle) + "  " + std::string(kBuildText) +
               std::string(" ══ "_cp437) + kit::date_text(now, 1) + std::string(" ═ "_cp437) + kit::time_text(now, 5) +
               std::string(" ══"_cp437));
    const auto& f = session_.files;
    const std::pair<std::string_view, const std::filesystem::path*> lines[] = {
        {"\n  Farbdatei:           ", &f.colors},
        {"\n  Konfigurationsdatei: ", &f.config},
        {"\n  Geburtstagsdatei:    ", &f.birthdays},
        {"\n  Hilfsdatei:          ", &f.help},
        {"\n  Terminkalenderdatei: ", &f.appointments}};
    for (const auto& [label, path] : lines) {
      out_.write(label);
      out_.write_native(path->string());
    }
    out_.write("\n");
    return kExitDiagnostics;
  }

  Step self_test() {
    out_.write("\n" + std::string(kProgramTitle) + std::string(kChecksumStart));
    out_.flush();
    const IntegrityCheck check = check_program_file(session_.files.program);
    switch (check.result) {
      case Integrity::passed: return kContinue;
      case Integrity::unreadable: {
        out_.write(kChecksumUnreadable);
        out_.write_native(session_.files.program.string());
        out_.write(kChecksumUnreadableEnd);
        out_.flush();
        context_.in.read_line();
        return kContinue;
      }
      case Integrity::different: {
        out_.write(std::string(kChecksumDiffers) +
                   platform::format(" (%08X)!\a", static_cast<unsigned>(check.computed)));
        out_.write(kStartWithoutC);
        return kExitSelfTestFailed;
      }
    }
    return kContinue;
  }

  Step ensure_data_files() {
    for (const auto* path : {&session_.files.birthdays, &session_.files.appointments}) {
      const EnsureResult result = ensure_data_file(*path);
      if (result == EnsureResult::ok) continue;
      const bool create_failed = result == EnsureResult::create_failed;
      out_.write(create_failed ? "\nFehler 201: Die Datei " : "\nFehler 202: Die Datei ");
      out_.write_native(path->string());
      out_.write(kCannotCreate);
      return create_failed ? kExitCreateFailed : kExitCloseFailed;
    }
    return kContinue;
  }

  Step check_help_file() {
    if (InputFile(session_.files.help).is_open()) return kContinue;
    out_.write("\nFehler 130: Die Datei ");
    out_.write_native(session_.files.help.string());
    out_.write(kHelpUnreadable);
    return kExitNoHelpFile;
  }

  const std::vector<std::string>& args_;
  const StartupContext& context_;
  TextOut& out_;
  Session session_;
  std::size_t index_ = 0;
};

}  // namespace

StartupOutcome start_up(const std::vector<std::string>& args, const StartupContext& context) {
  return Startup(args, context).run();
}

}  // namespace calendar
