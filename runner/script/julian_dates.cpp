/*
 * Converts between calendar dates and day counts with integer arithmetic only. DaysFromCivil and
 * CivilFromDays undo each other and do not check their input; EncodeDate and SafeDayOfWeek do
 * that. The script's day numbers differ from these counts by a fixed offset, and weekdays and week
 * numbers are worked out from the same counts.
 */
#include "runner/script/julian_dates.h"

#include "runner/script/script_error.h"

namespace runner {

namespace {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The day number of 1 January 1970, so that 1 January 2000 is 730135.
constexpr long kJulianOfEpoch = 719178;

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
    // The year starts in March here, so that a leap day comes last and shifts no other month;
    // January and February belong to the year before.
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    // With March as 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April, 61
    // for May.
    const long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1 January 1970 has era 4 and dayOfEra 135080: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

TDate CivilFromDays(long days) {
    const long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long dayOfEra = z - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;  // March = 0
    const long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

int DateToJulian(const TDate& date) { return static_cast<int>(DaysFromCivil(date) + kJulianOfEpoch); }

TDate JulianToDate(int julian) {
    const TDate date = CivilFromDays(static_cast<long>(julian) - kJulianOfEpoch);
    return EncodeDate(date.year, date.month, date.day);
}

int SafeDayOfWeek(const TDate& date) {
    if (!IsValidDate(date.year, date.month, date.day)) return -1;
    // The first remainder may be negative for a date before 1970; adding 7 and taking it again
    // gives 0 to 6.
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
    // 2001 began on a Monday: 1 January gives (7 + 0) / 7 = 1, and 8 January (7 + 7) / 7 = 2.
    // Results outside 1 to 52 become 1.
    const long week = (kOffset[weekday - 1] + days) / 7;
    return week > 52 || week < 1 ? 1 : static_cast<int>(week);
}

}  // namespace runner
