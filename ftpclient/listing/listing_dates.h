#pragma once
// Dates in listing lines: the UNIX form ("Jan 10 12:34", "Jan 10 1999"), the ISO form
// ("2012-02-07 00:31"), the DOS form ("01-28-98 02:42PM") and the texts the result lists hold.
// "now" is always passed in.
#include "platform/date_time.h"

#include <optional>
#include <string>
#include <string_view>

namespace ftpclient {

using platform::FormatSettings;
using platform::LocalDateTime;

// A valid date (years 1 to 9999) with a valid time, or nothing.
std::optional<LocalDateTime> MakeDateTime(int year, int month, int day, int hour = 0,
                                          int minute = 0, int second = 0);
LocalDateTime Today(const LocalDateTime& now);

// Nothing when the words give an impossible date; callers then take "now".
std::optional<LocalDateTime> UnixListDateToDateTime(std::string_view text, const LocalDateTime& now);
// The date-and-time text of UnixListDateToDateTime, of "now" when that gives nothing.
std::string UnixListDateText(std::string_view text, const LocalDateTime& now, const FormatSettings& format);
// Three words joined by single blanks, as UnixListDateToDateTime reads them: any month word, a
// day number, then a time (a word with ':') or a year.
bool ReadsAsUnixDate(std::string_view words);

// "yyyy-mm-dd".
bool IsIsoDate(std::string_view word);
// "hh:mm" (also "h:mm").
bool IsClockTime(std::string_view word);
// An ISO date with a clock time or an empty one; an impossible time leaves the date alone.
// Nothing for an impossible date.
std::optional<LocalDateTime> IsoListDateToDateTime(std::string_view date, std::string_view time);
// "now" when the text does not convert. A two-digit year is of the current century unless
// that puts the date more than a day ahead of "now"; then of the century before.
LocalDateTime DosDateTimeToDateTime(std::string_view text, const LocalDateTime& now);

// The short date, and the long time unless the time is exactly midnight.
std::string DateTimeText(const LocalDateTime& when, const FormatSettings& format);
std::string DateText(const LocalDateTime& when, const FormatSettings& format);

}  // namespace ftpclient
