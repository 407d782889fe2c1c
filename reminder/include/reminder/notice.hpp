#pragma once
// The desktop notice of an alarm: for a user who works in another window, tab or program and
// would never see the terminal's window.

#include <optional>
#include <string>
#include <string_view>

#include "reminder/alarm.hpp"

namespace reminder {

inline constexpr std::string_view kNoticeSummary = "KMXMEMO";

// When the notice goes out (environment variable KMX_NOTIFY, any case): automatic (no
// setting, or anything else) when the window cannot be shown at the alarm minute; always; off.
enum class NoticeMode { automatic, always, off };
NoticeMode notice_mode_of(std::string_view setting);

// The notice's body as UTF-8: the time line, and in appointment mode the appointment's text
// below it, without its trailing blanks; control bytes show as their code page 437 glyphs.
std::string notice_body(const AlarmWindow& window, int hour, int minute);

}  // namespace reminder
