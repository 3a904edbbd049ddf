#pragma once
// Dates as the script language reads and writes them: the short date format in force.
#include "platform/date_time.h"
#include "runner/script/julian_dates.h"

#include <string>
#include <string_view>

namespace runner {

// Day, month and year in the order of the short date format, separated by the date separator;
// with two numbers the year is `currentYear`; a one- or two-digit year is in the current
// century. Raises ConversionError "'text' is not a valid date".
TDate StrToDate(std::string_view text, int currentYear,
                const platform::FormatSettings& settings = platform::FormatSettings::current());
std::string DateToStr(const TDate& date,
                      const platform::FormatSettings& settings = platform::FormatSettings::current());
TDate DateOf(const platform::LocalDateTime& when);

// "yyyy?mm?dd..." (characters 1-4, 6-7, 9-10) as a short date text; the text itself when it is
// no date.
std::string FormatListDate(std::string_view text,
                           const platform::FormatSettings& settings = platform::FormatSettings::current());

}  // namespace runner
