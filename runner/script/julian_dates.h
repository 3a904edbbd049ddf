#pragma once
// Calendar dates and the script language's own day numbers ("Julian" numbers counted from the
// year 0: 1 January 2000 is 730135), week numbers and days of the week.
namespace runner {

struct TDate {
    int year = 1899, month = 12, day = 30;
    bool operator==(const TDate&) const = default;
};

bool IsValidDate(int year, int month, int day);
// Raises ScriptError "Invalid argument to date encode" for an impossible date.
TDate EncodeDate(int year, int month, int day);
// Days since 1 January 1970 (proleptic Gregorian calendar).
long DaysFromCivil(const TDate& date);

long double JulianDayOf(int day, int month, int year);
int DateToJulian(const TDate& date);

struct TDayMonthYear {
    int day, month, year;
};
TDayMonthYear JulianToDayMonthYear(long double julian);
// Raises ScriptError for a number that gives no valid date.
TDate JulianToDate(int julian);

// 1 Sunday to 7 Saturday; -1 for a date that is not valid.
int SafeDayOfWeek(const TDate& date);
int WeekNumberOf(const TDate& date);

}  // namespace runner
