// The script language's day numbers, week numbers, days of the week and date texts.
#include "runner/script/conversions.h"
#include "runner/script/date_text.h"
#include "runner/script/julian_dates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace runner {
namespace {

// Checks the conversions between dates and day numbers, the weekday and week numbers, the reading
// and writing of date texts, and the reading of integers. The day numbers are checked against a
// table, against an older formula kept here, and by a walk that steps day by day with NextDay and
// converts each number back. The text tests pass their format settings as an argument, built by
// three small helpers. Table rows carry a rule text, which a failing row prints.
struct JulianRow {
    const char* rule;
    TDate date;
    int julian;
};

TEST(Julian, DayNumbersFollowTheGregorianCalendar) {
    const std::vector<JulianRow> rows = {
        // Unchanged: the numbers scripts have stored.
        {"1 January 2000", {2000, 1, 1}, 730135},
        {"the day before", {1999, 12, 31}, 730134},
        {"leap day of a leap year", {2000, 2, 29}, 730194},
        {"the day after a leap day", {2000, 3, 1}, 730195},
        {"1 March of a common year follows 28 February", {2001, 3, 1}, 730560},
        {"28 February of a common year", {2001, 2, 28}, 730559},
        {"end of 2024", {2024, 12, 31}, 739266},
        {"first day of 1901", {1901, 1, 1}, 693976},
        {"last day of 2099", {2099, 12, 31}, 766659},
        // 2100 and 1900 are no leap years: 1 March is the day after 28 February.
        {"28 February 2100", {2100, 2, 28}, 766718},
        {"1 March 2100", {2100, 3, 1}, 766719},
        {"1 March 1900", {1900, 3, 1}, 693670},
        {"28 February 1900", {1900, 2, 28}, 693669},
        {"far dates come back: 31 January 3028", {3028, 1, 31}, 1105634},
        {"the first date of the range", {100, 1, 1}, 36175},
        {"the last date of the range", {9999, 12, 31}, 3652074},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DateToJulian(row.date), row.julian) << row.rule;
        EXPECT_EQ(JulianToDate(row.julian), row.date) << row.rule;
    }
}

// Finds the end of a month by trying day + 1 with IsValidDate, so the step does not rest on the
// day numbers under test. From 28 February 2001 the 29th is refused and the result is 1 March;
// from 31 December it is 1 January of the next year. That last step is not checked against the
// range: after 9999-12-31 comes year 10000, and the callers' loop conditions must stop there.
TDate NextDay(TDate date) {
    if (IsValidDate(date.year, date.month, date.day + 1)) return {date.year, date.month, date.day + 1};
    if (date.month < 12) return {date.year, date.month + 1, 1};
    return {date.year + 1, 1, 1};
}

// The language's older formula, which numbers scripts may have stored: a year of 365.25 days.
int FourYearRuleJulian(const TDate& date) {
    const long double year = date.year, month = date.month;
    // For 1 March 2001 the terms are trunc(91.71) = 91, 730865.25 - 395.25 = 730470 and 1,
    // together 730562. The next line takes off 2 because 2001 / 4 is not whole, which gives
    // 730560, as in the table above.
    long double j = std::trunc(month * 30.57L) + std::trunc(year * 365.25L - 395.25L) + date.day;
    if (month > 2) j -= year * 0.25L != std::trunc(year * 0.25L) ? 2 : 1;
    return static_cast<int>(j);
}

// The older formula knows no century rule, so the two agree only while every fourth year is a leap
// year. On 1 March 2100 it gives 766720, but the table asks for 766719; on 28 February 1900 it
// gives 693668 instead of 693669.
TEST(Julian, From1901Through2099EveryNumberIsAsBefore) {
    for (TDate date{1901, 1, 1}; date.year <= 2099; date = NextDay(date))
        ASSERT_EQ(DateToJulian(date), FourYearRuleJulian(date)) << date.year << "-" << date.month << "-" << date.day;
}

TEST(Julian, EveryDateFromTheYear100ThroughTheYear9999ComesBack) {
    // Starting one below the first number lets the first pass meet the same "previous + 1" check
    // as the later ones. That check also proves that the numbers have no gap and no repeat.
    int previous = DateToJulian({100, 1, 1}) - 1;
    for (TDate date{100, 1, 1}; date.year <= 9999; date = NextDay(date)) {
        const int julian = DateToJulian(date);
        ASSERT_EQ(julian, previous + 1) << date.year << "-" << date.month << "-" << date.day;
        ASSERT_EQ(JulianToDate(julian), date) << date.year << "-" << date.month << "-" << date.day;
        previous = julian;
    }
}

TEST(Julian, NumbersWithoutADateRaise) {
    // The two computed numbers lie just outside the dates 0001-01-01 and 9999-12-31. The smallest
    // int is written as a subtraction because 2147483648 does not fit an int before the minus sign
    // is applied.
    for (int julian : {-5, 0, DateToJulian({1, 1, 1}) - 1, DateToJulian({9999, 12, 31}) + 1, 2147483647, -2147483647 - 1})
        EXPECT_THROW(JulianToDate(julian), ScriptError) << julian;
    // The parentheses around TDate{...} are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(JulianToDate(DateToJulian({1, 1, 1})), (TDate{1, 1, 1}));
}

TEST(DayOfWeek, CountsFromSunday) {
    EXPECT_EQ(SafeDayOfWeek({2000, 1, 1}), 7);   // Saturday
    EXPECT_EQ(SafeDayOfWeek({2024, 6, 2}), 1);   // Sunday
    EXPECT_EQ(SafeDayOfWeek({2021, 1, 1}), 6);   // Friday
    // A date that does not exist gives -1 instead of an error.
    EXPECT_EQ(SafeDayOfWeek({2021, 2, 30}), -1);
}

struct WeekRow {
    const char* rule;
    TDate date;
    int week;
};

// These rows match the ISO 8601 weeks except for 1 January 2021 and 1 January 2022. ISO counts
// those days in the last week of the year before, week 53 and week 52; here they are week 1.
TEST(WeekNumber, FollowsTheOffsetRule) {
    const std::vector<WeekRow> rows = {
        {"1 January of a year that begins on a Friday", {2021, 1, 1}, 1},
        {"the Monday after it", {2021, 1, 4}, 1},
        {"the next Monday", {2021, 1, 11}, 2},
        {"1 January on a Thursday counts as week 1", {2026, 1, 1}, 1},
        {"a Thursday-year's first Monday is week 2", {2026, 1, 5}, 2},
        {"1 January on a Monday", {2024, 1, 1}, 1},
        {"the Sunday after", {2024, 1, 7}, 1},
        {"the next Monday", {2024, 1, 8}, 2},
        {"mid year", {2024, 6, 15}, 24},
        {"last days of December may be week 1", {2024, 12, 30}, 1},
        {"late December of a Thursday-year", {2026, 12, 27}, 52},
        {"1 January on a Saturday", {2022, 1, 1}, 1},
    };
    for (const auto& row : rows) EXPECT_EQ(WeekNumberOf(row.date), row.week) << row.rule;
}

platform::FormatSettings DayMonthYear() {
    platform::FormatSettings settings;
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.dateSeparator = '/';
    return settings;
}

platform::FormatSettings MonthDayYear() {
    platform::FormatSettings settings;
    settings.shortDateFormat = "mm/dd/yyyy";
    settings.dateSeparator = '/';
    return settings;
}

platform::FormatSettings YearMonthDay() {
    platform::FormatSettings settings;
    settings.shortDateFormat = "yyyy-mm-dd";
    settings.dateSeparator = '-';
    return settings;
}

// The same text gives 2 January or 1 February, depending on the order in the format. The second
// argument supplies the year when the text has none, and a two-digit 05 becomes 2005.
TEST(StrToDate, ReadsTheShortDateFormatsOrder) {
    EXPECT_EQ(StrToDate("02/01/2000", 2024, DayMonthYear()), (TDate{2000, 1, 2}));
    EXPECT_EQ(StrToDate("02/01/2000", 2024, MonthDayYear()), (TDate{2000, 2, 1}));
    EXPECT_EQ(StrToDate("2000-01-02", 2024, YearMonthDay()), (TDate{2000, 1, 2}));
    EXPECT_EQ(StrToDate(" 2 / 1 / 2000 ", 2024, DayMonthYear()), (TDate{2000, 1, 2}));
    EXPECT_EQ(StrToDate("2/1", 2024, DayMonthYear()), (TDate{2024, 1, 2}));
    EXPECT_EQ(StrToDate("2/1/05", 2024, DayMonthYear()), (TDate{2005, 1, 2}));
}

TEST(StrToDate, RaisesForTextThatIsNoDate) {
    // With day, month, year and '/' these fail for different reasons, among them too many parts, a
    // day February lacks, another separator, an empty part and day 0.
    for (const char* text : {"", "abc", "1/2/3/4", "31/02/2000", "12345/1/1", "1-2-2000", "1//2000", "0/1/2000"}) {
        try {
            StrToDate(text, 2024, DayMonthYear());
            ADD_FAILURE() << text;
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid date");
            // The second message leaves the text out, for lines whose content must not be shown.
            EXPECT_EQ(error.hiddenMessage(), "'<hidden>' is not a valid date");
        }
    }
}

TEST(DateText, WritesTheShortDateAndListDates) {
    EXPECT_EQ(DateToStr({2000, 1, 2}, DayMonthYear()), "02/01/2000");
    EXPECT_EQ(DateToStr({2000, 1, 2}, YearMonthDay()), "2000-01-02");
    // The time after the date is dropped. Text that holds no valid date, such as month 13, comes
    // back unchanged and raises nothing.
    EXPECT_EQ(FormatListDate("2023-07-04 12:00", DayMonthYear()), "04/07/2023");
    EXPECT_EQ(FormatListDate("2023-13-04", DayMonthYear()), "2023-13-04");
    EXPECT_EQ(FormatListDate("short", DayMonthYear()), "short");
}

TEST(StrToInt, AcceptsDecimal32BitIntegersOnly) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("+7"), 7);
    // 2147483648 is one above the largest signed 32-bit value. A leading blank is refused too, so
    // callers must trim first.
    for (const char* text : {"", "x", "1.5", "2147483648", "+-1", " 1"}) EXPECT_THROW(StrToInt(text), ConversionError) << text;
}

}  // namespace
}  // namespace runner
