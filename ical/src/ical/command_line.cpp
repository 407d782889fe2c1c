#include "ical/command_line.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string_view>

#include "calendar/data/dates.hpp"
#include "ical/export.hpp"
#include "ical/import.hpp"
#include "ical/zones.hpp"
#include "platform/files/dos_file.hpp"
#include "platform/text/long_options.hpp"

namespace ical {
namespace {

constexpr std::string_view kVersion = "kmxical 1.0\n";
constexpr std::string_view kUsage =
    "Aufruf: kmxical export [DATEI]\n"
    "        kmxical import [--from DATUM] [--to DATUM] DATEI\n"
    "        kmxical --help | --version\n"
    "\n"
    "  export  schreibt alle Termine und Geburtstage als iCalendar-Datei\n"
    "          (ohne DATEI auf die Standardausgabe).\n"
    "  import  nimmt die Ereignisse einer iCalendar-Datei in die Termin- und\n"
    "          Geburtstagsdatei auf; wiederkehrende Ereignisse mit ihren Terminen\n"
    "          von --from bis --to (TT.MM.JJJJ oder JJJJ-MM-TT; Vorgabe: heute bis\n"
    "          ein Jahr danach).\n"
    "\n"
    "Exit-Codes: 0 fertig, 1 falscher Aufruf, 2 Datei unlesbar oder kein iCalendar,\n"
    "            3 Datendatei gesperrt oder nicht beschreibbar (nichts geschrieben).\n";

constexpr std::string_view kAppointmentFile = "KALMERIX.TER";
constexpr std::string_view kBirthdayFile = "KALMERIX.GEB";

int bad_arguments(platform::TextSink& messages, std::string_view why) {
  messages << "kmxical: " << why << "\n" << kUsage;
  return kExitBadArguments;
}

icaltimetype date_of(int year, int month, int day) {
  icaltimetype date = icaltime_null_date();
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

bool valid_date(int year, int month, int day) {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= calendar::month_length(month, year);
}

// The number of exactly width digits at text[at], or -1.
int digits_at(const std::string& text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// TT.MM.JJJJ or JJJJ-MM-TT.
std::optional<icaltimetype> parse_date(const std::string& text) {
  if (text.size() != 10) return {};
  const bool german = text[2] == '.' && text[5] == '.';
  const bool iso = text[4] == '-' && text[7] == '-';
  if (!german && !iso) return {};
  const int day = german ? digits_at(text, 0, 2) : digits_at(text, 8, 2);
  const int month = german ? digits_at(text, 3, 2) : digits_at(text, 5, 2);
  const int year = german ? digits_at(text, 6, 4) : digits_at(text, 0, 4);
  if (!valid_date(year, month, day)) return {};
  return date_of(year, month, day);
}

icaltimetype stamp_now(const platform::DateTime& now, icaltimezone* zone) {
  icaltimetype local = icaltime_null_time();
  local.year = now.year;
  local.month = now.month;
  local.day = now.day;
  local.hour = now.hour;
  local.minute = now.minute;
  local.second = now.second;
  icaltimezone_convert_time(&local, zone, icaltimezone_get_utc_timezone());
  return icaltime_set_timezone(&local, icaltimezone_get_utc_timezone());
}

bool write_file(const std::string& path, std::string_view text) {
  platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  return fd.valid() && platform::write_all(fd.get(), text.data(), text.size()) && fd.close();
}

int run_export(const std::vector<std::string>& args, const Environment& env, icaltimezone* zone,
               platform::TextSink& out, platform::TextSink& messages) {
  if (args.size() > 2) return bad_arguments(messages, "export nimmt höchstens eine Datei");
  const auto folder = env.program_path.parent_path();
  const Exported exported =
      export_calendar(folder / kAppointmentFile, folder / kBirthdayFile, zone, stamp_now(env.now, zone));
  if (!exported.readable) {
    messages << "kmxical: die Termin- oder Geburtstagsdatei kann nicht gelesen werden\n";
    return kExitUnreadable;
  }
  if (args.size() == 2) {
    if (!write_file(args[1], exported.text)) {
      messages << "kmxical: " << args[1] << " kann nicht geschrieben werden\n";
      return kExitUnreadable;
    }
  } else {
    out << exported.text;
  }
  messages << "kmxical: " << std::to_string(exported.appointments) << " Termine und "
           << std::to_string(exported.birthdays) << " Geburtstage ausgegeben";
  if (exported.left_out > 0) messages << ", " << std::to_string(exported.left_out) << " andere Zeilen ausgelassen";
  messages << "\n";
  return kExitDone;
}

int run_import(const std::vector<std::string>& args, const Environment& env, icaltimezone* zone,
               platform::TextSink& messages) {
  Window window{date_of(env.now.year, env.now.month, env.now.day),
                date_of(env.now.year + 1, env.now.month, env.now.day)};
  if (!valid_date(env.now.year + 1, env.now.month, env.now.day)) window.last_day.day = 28;
  std::optional<std::string> source;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--from" || arg == "--to") {
      if (i + 1 >= args.size()) return bad_arguments(messages, arg + " ohne Datum");
      const auto date = parse_date(args[++i]);
      if (!date) return bad_arguments(messages, "kein Datum: " + args[i]);
      (arg == "--from" ? window.first_day : window.last_day) = *date;
    } else if (!source && !arg.empty() && arg[0] != '-') {
      source = arg;
    } else {
      return bad_arguments(messages, "unbekanntes Argument: " + arg);
    }
  }
  if (!source) return bad_arguments(messages, "import braucht eine Datei");
  if (icaltime_compare(window.first_day, window.last_day) > 0) return bad_arguments(messages, "--from nach --to");
  const auto folder = env.program_path.parent_path();
  const ImportFiles files{*source, folder / kAppointmentFile, folder / kBirthdayFile, calendar::RewritePlace()};
  return static_cast<int>(import_calendar(files, zone, window, messages));
}

}  // namespace

int run_kmxical(const std::vector<std::string>& args, const Environment& env, platform::TextSink& out,
                platform::TextSink& messages) {
  if (args.size() == 1 && args[0] == platform::kLongHelp) {
    out << kUsage;
    return kExitDone;
  }
  if (args.size() == 1 && args[0] == platform::kLongVersion) {
    out << kVersion;
    return kExitDone;
  }
  if (args.empty()) return bad_arguments(messages, "export oder import?");
  icaltimezone* zone = zone_named(env.zone_name);
  if (!env.zone_name.empty() && env.zone_name != "UTC" && zone == icaltimezone_get_utc_timezone()) {
    messages << "kmxical: Zeitzone " << env.zone_name << " unbekannt, es gilt UTC\n";
  }
  if (args[0] == "export") return run_export(args, env, zone, out, messages);
  if (args[0] == "import") return run_import(args, env, zone, messages);
  return bad_arguments(messages, "unbekannter Befehl: " + args[0]);
}

}  // namespace ical
