// Listing dates as wall-clock times and the newer/older decisions with injected dates.
#include "runner/transfers/transfer_dates.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Runs StrToWallTime, RetrieveByDate and SendByDate over tables of rows and compares each result
// with the expected one. The current year and the current moment are passed in as fixed values, so
// no result depends on the clock. Expected times are built by At() from calendar parts, while the
// default format settings returned here read a date as day, month, year with slashes. In the two
// decision tests a missing optional stands for an absent file or an unreadable date, which the
// functions replace by a moment of their own.
platform::FormatSettings DayMonthYear() { return {}; }

// Parts left out give midnight. The result counts milliseconds, which is why a row can add 250 for
// the fraction .250.
WallTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    platform::LocalDateTime when;
    when.year = year, when.month = month, when.day = day;
    when.hour = hour, when.minute = minute, when.second = second;
    return ToWallTime(when);
}

struct ConversionRow {
    const char* rule;
    std::string text;
    std::optional<WallTime> value;
};

TEST(StrToWallTime, ConvertsDatesWithAndWithoutTime) {
    // Twelve-hour times are converted, so 2:05:09 PM is 14:05:09 and 12:00 am is 00:00. Values out
    // of range, such as 31 February, hour 24 or minute 60, reject the text and do not roll over
    // into the next day or hour.
    const std::vector<ConversionRow> rows = {
        {"date and long time", "10/03/2024 14:05:09", At(2024, 3, 10, 14, 5, 9)},
        {"date alone is midnight", "10/03/2024", At(2024, 3, 10)},
        {"hours and minutes", "10/03/2024 14:05", At(2024, 3, 10, 14, 5)},
        {"milliseconds", "10/03/2024 14:05:09.250", At(2024, 3, 10, 14, 5, 9) + 250},
        {"PM", "10/03/2024 2:05:09 PM", At(2024, 3, 10, 14, 5, 9)},
        {"12 AM is midnight", "10/03/2024 12:00 am", At(2024, 3, 10)},
        {"two numbers take the current year", "10/03 08:00", At(2023, 3, 10, 8)},
        {"two-digit year in the century", "10/03/24", At(2024, 3, 10)},
        {"the words of a VM listing", "Jan 10 1999", std::nullopt},
        {"an impossible day", "31/02/2024 10:00:00", std::nullopt},
        {"an impossible hour", "10/03/2024 24:00:00", std::nullopt},
        {"an impossible minute", "10/03/2024 10:60", std::nullopt},
        {"trailing words", "10/03/2024 10:00:00 GMT", std::nullopt},
        {"a time alone", "10:00:00", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // The year passed in is 2023 while the full dates say 2024, so a year wrongly taken from the
    // argument would show; only "10/03 08:00" may use it.
    for (const auto& row : rows) EXPECT_EQ(StrToWallTime(row.text, 2023, DayMonthYear()), row.value) << row.rule;
}

TEST(StrToWallTime, FollowsTheDateOrderAndSeparators) {
    platform::FormatSettings iso;
    iso.shortDateFormat = "yyyy-mm-dd";
    iso.dateSeparator = '-';
    EXPECT_EQ(StrToWallTime("2024-03-10 14:05:09", 2023, iso), At(2024, 3, 10, 14, 5, 9));
    platform::FormatSettings us;
    // Month first makes 3/10/2024 the 10th of March; the day-first default would read it as the
    // 3rd of October.
    us.shortDateFormat = "m/d/yyyy";
    EXPECT_EQ(StrToWallTime("3/10/2024 14:05:09", 2023, us), At(2024, 3, 10, 14, 5, 9));
    platform::FormatSettings blanks;
    // This format has blanks inside the date, so the first blank must not be taken for the start
    // of the time. The text also parses without the format's closing dot.
    blanks.shortDateFormat = "yyyy. mm. dd.";
    blanks.dateSeparator = '.';
    blanks.timeSeparator = ':';
    EXPECT_EQ(StrToWallTime("2024. 03. 10 14:05:09", 2023, blanks), At(2024, 3, 10, 14, 5, 9));
}

struct RetrieveRow {
    const char* rule;
    DateRule dateRule;
    // An empty local means there is no local file; an empty listed means the listing's date could
    // not be converted.
    std::optional<WallTime> local, listed;
    int hours;
    bool retrieve;
};

TEST(RetrieveByDate, ComparesTheShiftedListedDateWithTheLocalOne) {
    const WallTime now = At(2024, 6, 1, 12);
    // The shift is added to the listed date: 10:00 with 2 hours is 12:00 and newer than 11:00,
    // while with -2 it is 08:00 and not newer than 09:00. Equal dates satisfy neither rule. A
    // missing local file does not always lead to a download: under Newer a remote date three
    // months back passes and one two years back does not.
    const std::vector<RetrieveRow> rows = {
        {"newer remote file", DateRule::Newer, At(2024, 5, 1), At(2024, 5, 2), 0, true},
        {"older remote file", DateRule::Newer, At(2024, 5, 2), At(2024, 5, 1), 0, false},
        {"same date is not newer", DateRule::Newer, At(2024, 5, 1), At(2024, 5, 1), 0, false},
        {"same date is not older", DateRule::Older, At(2024, 5, 1), At(2024, 5, 1), 0, false},
        {"older for GETIFOLDER", DateRule::Older, At(2024, 5, 2), At(2024, 5, 1), 0, true},
        {"the hour shift makes 10:00 count as 12:00", DateRule::Newer, At(2024, 5, 1, 11), At(2024, 5, 1, 10), 2, true},
        {"a negative shift", DateRule::Newer, At(2024, 5, 1, 9), At(2024, 5, 1, 10), -2, false},
        {"missing local file, recent remote file", DateRule::Newer, std::nullopt, At(2024, 3, 1), 0, true},
        {"missing local file, remote two years old", DateRule::Newer, std::nullopt, At(2022, 6, 1), 0, false},
        {"missing local file, GETIFOLDER, remote in the past", DateRule::Older, std::nullopt, At(2022, 6, 1), 0, true},
        {"missing local file, GETIFOLDER, remote in the future", DateRule::Older, std::nullopt, At(2025, 1, 1), 0, false},
        {"unconvertible date counts as now for newer", DateRule::Newer, At(2024, 5, 1), std::nullopt, 0, true},
        {"unconvertible date is not shifted", DateRule::Newer, now + kMillisPerHour, std::nullopt, 5, false},
        {"unconvertible date and missing file, older", DateRule::Older, std::nullopt, std::nullopt, 0, false},
    };
    // The row with now plus one hour shows that the substitute date stays unshifted: with 5 hours
    // added it would be newer than the local file and the answer would be true.
    for (const auto& row : rows)
        EXPECT_EQ(RetrieveByDate(row.dateRule, row.local, row.listed, row.hours, now), row.retrieve) << row.rule;
}

struct SendRow {
    const char* rule;
    DateRule dateRule;
    WallTime local;
    // Empty braces mean no counterpart on the server; true with no date means it exists but its
    // date is unreadable.
    RemoteCounterpart remote;
    int hours;
    bool send;
};

TEST(SendByDate, ComparesTheLocalDateWithTheCounterpart) {
    const WallTime now = At(2024, 6, 1, 12);
    // For an unreadable remote date the substitute depends on the rule. Newer compares with June
    // 2023, a year before now, so a local file of January 2024 is sent and one of January 2022 is
    // not; Older compares with now.
    const std::vector<SendRow> rows = {
        {"no counterpart: SENDIFNEWER sends", DateRule::Newer, At(2024, 5, 1), {}, 0, true},
        {"no counterpart: SENDIFOLDER skips", DateRule::Older, At(2024, 5, 1), {}, 0, false},
        {"newer local file", DateRule::Newer, At(2024, 5, 2), {true, At(2024, 5, 1)}, 0, true},
        {"older local file", DateRule::Newer, At(2024, 5, 1), {true, At(2024, 5, 2)}, 0, false},
        {"older local file for SENDIFOLDER", DateRule::Older, At(2024, 5, 1), {true, At(2024, 5, 2)}, 0, true},
        {"the shift moves the remote date", DateRule::Newer, At(2024, 5, 1, 11), {true, At(2024, 5, 1, 10)}, 2, false},
        {"unconvertible: a year ago for newer", DateRule::Newer, At(2024, 1, 1), {true, std::nullopt}, 0, true},
        {"unconvertible: now for older", DateRule::Older, At(2024, 1, 1), {true, std::nullopt}, 0, true},
        {"unconvertible, local two years old", DateRule::Newer, At(2022, 1, 1), {true, std::nullopt}, 0, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SendByDate(row.dateRule, row.local, row.remote, row.hours, now), row.send) << row.rule;
}

}  // namespace
}  // namespace runner
