#pragma once
// Dates and times as the script language writes them: one format-settings object (short date,
// long time, separators) read from the locale with a four-digit year, and a formatter that
// understands the date/time format codes scripts use (d, dd, ddd, dddd, m, mm, mmm, mmmm,
// yy, yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm, a/p, ampm, c, t, tt, ddddd, dddddd, "/", ":", quoted text).
#include <chrono>
#include <string>
#include <string_view>

namespace platform {

struct FormatSettings {
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd, d mmmm yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    char dateSeparator = '/';
    char timeSeparator = ':';

    // From the process's locale, with the year always written with four digits.
    static FormatSettings FromLocale();
    // The settings in force; tests fix them with set().
    static const FormatSettings& current();
    static void set(const FormatSettings& settings);
};

// A broken-down local date and time with milliseconds.
struct LocalDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 6;  // 0 = Sunday

    static LocalDateTime Now();
    static LocalDateTime FromTimeT(std::time_t t, int millisecond = 0);
};

std::string FormatDateTime(std::string_view format, const LocalDateTime& when,
                           const FormatSettings& settings = FormatSettings::current());
// Short date, a blank, long time.
std::string DateTimeToStr(const LocalDateTime& when,
                          const FormatSettings& settings = FormatSettings::current());
// The current date and time as DateTimeToStr writes it.
std::string NowText();

}  // namespace platform
