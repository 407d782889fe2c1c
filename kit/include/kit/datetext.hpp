#pragma once
// Date and time as the kit writes them (pure).

#include <string>

#include "platform/pc/clock.hpp"

namespace kit {

// Form 1: "5 Feb 92" (day, English month abbreviation, two-digit year);
// form 2: "2-5-92" (month-day-year, no leading zeros in month and day);
// form 5: "02/05/92" (MM/DD/YY). Other forms give "".
std::string date_text(const platform::DateTime& when, int form);
// Form 1: "14:05:09" (HH:MM:SS); form 5: "14:05" (HH:MM); 24-hour. Other forms give "".
std::string time_text(const platform::DateTime& when, int form);

}  // namespace kit
