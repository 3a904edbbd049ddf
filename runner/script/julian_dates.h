#pragma once
// Calendar dates and the script language's own day numbers ("Julian" numbers: 1 January 2000 is
// 730135), week numbers and days of the week. The day numbers count days of the Gregorian
// calendar, so every valid date has one and each number gives its date back; from 1901 through
// 2099 they are those of the language's older formula, which knew only the four-year leap rule.
namespace runner {

struct TDate {
    int year = 1899, month = 12, day = 30;
    bool operator==(const TDate&) const = default;
};

bool IsValidDate(int year, int month, int day);
// Raises ScriptError "Invalid argument to date encode" for an impossible date.
TDate EncodeDate(int year, int month, int day);
// Days since 1 January 1970 (proleptic Gregorian calendar), and back.
long DaysFromCivil(const TDate& date);
TDate CivilFromDays(long days);

int DateToJulian(const TDate& date);
// Raises ScriptError for a number that gives no valid date.
TDate JulianToDate(int julian);

// 1 Sunday to 7 Saturday; -1 for a date that is not valid.
int SafeDayOfWeek(const TDate& date);
int WeekNumberOf(const TDate& date);

}  // namespace runner
