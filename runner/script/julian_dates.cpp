#include "runner/script/julian_dates.h"

#include "runner/script/script_error.h"

#include <cmath>

namespace runner {

namespace {

long double Int(long double x) { return std::trunc(x); }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Keeps a computed part inside int range before it is converted.
int ToInt(long double x) {
    constexpr long double kLimit = 1e9L;
    return static_cast<int>(x > kLimit ? kLimit : x < -kLimit ? -kLimit : x);
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

TDate EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) throw ScriptError("Invalid argument to date encode");
    return {year, month, day};
}

long DaysFromCivil(const TDate& date) {
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

long double JulianDayOf(int day, int month, int year) {
    long double j = Int(month * 30.57L) + Int(year * 365.25L - 395.25L) + day;
    if (month > 2) {
        const long double quarter = year * 0.25L;
        j -= quarter != Int(quarter) ? 2 : 1;
    }
    return j;
}

int DateToJulian(const TDate& date) { return ToInt(Int(JulianDayOf(date.day, date.month, date.year))); }

TDayMonthYear JulianToDayMonthYear(long double julian) {
    long double year = Int(julian * 0.002737775830914965L) + 1;
    long double d = Int(395.25L - year * 365.25L) + julian;
    const long double c = Int(year * 0.25L) * 4 == year ? 1 : 2;
    if (d > 91 - c) d += c;
    long double month = Int(d * (1 / 30.57L));
    d -= Int(month * 30.57L);
    if (month > 12) {
        month = 1;
        year += 1;
    }
    return {ToInt(Int(d)), ToInt(Int(month)), ToInt(Int(year))};
}

TDate JulianToDate(int julian) {
    const TDayMonthYear parts = JulianToDayMonthYear(julian);
    return EncodeDate(parts.year, parts.month, parts.day);
}

int SafeDayOfWeek(const TDate& date) {
    if (!IsValidDate(date.year, date.month, date.day)) return -1;
    const long sundayBased = ((DaysFromCivil(date) + 4) % 7 + 7) % 7;  // 1 January 1970: Thursday
    return static_cast<int>(sundayBased) + 1;
}

int WeekNumberOf(const TDate& date) {
    const TDate firstOfYear{date.year, 1, 1};
    // Sunday 6, Monday 7, ... Thursday 10, Friday 4, Saturday 5.
    static const int kOffset[] = {6, 7, 8, 9, 10, 4, 5};
    const int weekday = SafeDayOfWeek(firstOfYear);
    if (weekday < 1) return 1;
    const long days = DaysFromCivil(date) - DaysFromCivil(firstOfYear);
    const long week = (kOffset[weekday - 1] + days) / 7;
    return week > 52 || week < 1 ? 1 : static_cast<int>(week);
}

}  // namespace runner
