/*
 * Checks how date words from UNIX and DOS listings become date texts, measured against a chosen
 * "now". Each row runs its conversion while the table is built and keeps the resulting text beside
 * the expected one, so a single parameterised test compares two strings. The two converters fail
 * differently: the UNIX one yields nothing, shown here as "error", and the DOS one returns the
 * given now. A separate test covers the dates that serve as building blocks.
 */
#include "ftpclient/listing/listing_dates.h"

#include "listing_test_support.h"

namespace {

using namespace ftpclient;
using listing_test::IsoFormat;

platform::LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // The result is dereferenced unchecked, so pass only dates that exist; for one like 2023-02-29
    // MakeDateTime returns an empty result.
    return *MakeDateTime(year, month, day, hour, minute, second);
}

std::string UnixText(std::string_view words, const platform::LocalDateTime& now) {
    auto when = UnixListDateToDateTime(words, now);
    // "error" can never equal a formatted date, so a failed conversion stays distinct from one
    // that gave today.
    return when ? DateTimeText(*when, IsoFormat()) : "error";
}

struct DateRow {
    const char* rule;
    std::string actual;
    std::string expected;
};

std::vector<DateRow> DateRows() {
    // Half past midnight puts the one-day limit at Jan 2 00:30: 00:29 stays in 2025, 00:31 goes
    // back to 2024.
    auto newYear = At(2025, 1, 1, 0, 30);
    auto midsummer = listing_test::FixedNow();
    // Stepping back can land on a day that does not exist. Seen on 2000-02-27, "02-29-00 12:00" is
    // more than a day ahead, so it becomes 1900, which had no February 29, and the result is now.
    return {
        {"UnixDecemberSeenOnNewYearIsLastYear", UnixText("Dec 31 23:59", newYear), "2024-12-31 23:59:00"},
        {"UnixNextDayStillWithinADay", UnixText("Jan 02 00:29", newYear), "2025-01-02 00:29:00"},
        {"UnixJustBeyondADayIsLastYear", UnixText("Jan 02 00:31", newYear), "2024-01-02 00:31:00"},
        {"UnixYearWordTakenAsIs", UnixText("Mar 3 1999", midsummer), "1999-03-03"},
        {"UnixFutureYearWordStepsBackOnce", UnixText("Mar 3 2030", midsummer), "2029-03-03"},
        {"UnixLeapDayOnlyInLeapYears", UnixText("Feb 29 12:00", midsummer), "error"},
        {"UnixLeapDayAheadStepsIntoNoLeapYear", UnixText("Feb 29 12:00", At(2024, 2, 27)), "error"},
        {"UnixLeapDayThisYear", UnixText("Feb 29 12:00", At(2024, 3, 1)), "2024-02-29 12:00:00"},
        {"UnixTimeWithoutNumbersIsMidnight", UnixText("Jan 10 ab:cd", midsummer), "2025-01-10"},
        {"UnixNoWordsIsToday", UnixText("", midsummer), "2025-06-15"},
        {"UnixMidnightHasNoTime", UnixText("Jan 10 00:00", midsummer), "2025-01-10"},
        // 2098 would lie far ahead, so a two-digit year steps back a century as the UNIX year steps back a year.
        {"DosTwoDigitYearAheadIsOfTheCenturyBefore",
         DateTimeText(DosDateTimeToDateTime("01-28-98 02:42PM", midsummer), IsoFormat()), "1998-01-28 14:42:00"},
        {"DosYear00", DateTimeText(DosDateTimeToDateTime("02-29-00 11:00PM", midsummer), IsoFormat()),
         "2000-02-29 23:00:00"},
        {"DosYear69", DateTimeText(DosDateTimeToDateTime("07-20-69 08:17PM", midsummer), IsoFormat()),
         "1969-07-20 20:17:00"},
        {"DosYearWithinADayStaysInThisCentury",
         DateTimeText(DosDateTimeToDateTime("06-16-25 10:20AM", midsummer), IsoFormat()), "2025-06-16 10:20:00"},
        {"DosYearJustBeyondADayIsOfTheCenturyBefore",
         DateTimeText(DosDateTimeToDateTime("06-16-25 10:21AM", midsummer), IsoFormat()), "1925-06-16 10:21:00"},
        {"DosOneDigitYearCountsAsTwo", DateTimeText(DosDateTimeToDateTime("03-04-5 01:00", midsummer), IsoFormat()),
         "2005-03-04 01:00:00"},
        {"DosNewYearsEveSeenOnNewYear", DateTimeText(DosDateTimeToDateTime("12-31-99 11:59PM", At(2100, 1, 1)), IsoFormat()),
         "2099-12-31 23:59:00"},
        {"DosLeapDayMissingInTheCenturyBeforeGivesNow",
         DateTimeText(DosDateTimeToDateTime("02-29-00 12:00", At(2000, 2, 27)), IsoFormat()), "2000-02-27"},
        {"DosFourDigitYearAheadStaysAhead",
         DateTimeText(DosDateTimeToDateTime("01-28-2098 02:42PM", midsummer), IsoFormat()), "2098-01-28 14:42:00"},
        {"DosFourDigitYear", DateTimeText(DosDateTimeToDateTime("12-31-1999 11:59pm", midsummer), IsoFormat()),
         "1999-12-31 23:59:00"},
        {"DosMidnightAm", DateTimeText(DosDateTimeToDateTime("01-02-2003 12:00AM", midsummer), IsoFormat()),
         "2003-01-02"},
        {"DosSeconds", DateTimeText(DosDateTimeToDateTime("01-02-2003 10:11:12", midsummer), IsoFormat()),
         "2003-01-02 10:11:12"},
        {"DosWithoutYearIsThisYear", DateTimeText(DosDateTimeToDateTime("01-02 10:11", midsummer), IsoFormat()),
         "2025-01-02 10:11:00"},
        {"DosSlashesDoNotConvert", DateTimeText(DosDateTimeToDateTime("01/02/2003 10:11", midsummer), IsoFormat()),
         listing_test::kNowText},
        {"DosTrailingWordDoesNotConvert",
         DateTimeText(DosDateTimeToDateTime("01-02-2003 10:11 x", midsummer), IsoFormat()), listing_test::kNowText},
        {"DosHourZeroWithAmDoesNotConvert",
         DateTimeText(DosDateTimeToDateTime("01-02-2003 00:11AM", midsummer), IsoFormat()), listing_test::kNowText},
        {"DateTextHasNoTime", DateText(At(2001, 2, 3, 4, 5, 6), IsoFormat()), "2001-02-03"},
    };
}

class ListingDates : public ::testing::TestWithParam<DateRow> {};
TEST_P(ListingDates, GiveTheExpectedText) { EXPECT_EQ(GetParam().actual, GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Rows, ListingDates, ::testing::ValuesIn(DateRows()), listing_test::RuleName());

// The plain test belongs to the suite ListingDates, the rows above to Rows/ListingDates, so a
// filter for one does not select the other. Weekdays count from 0 for Sunday to 6 for Saturday,
// and a day, year or hour out of range gives an empty result.
TEST(ListingDates, MadeDatesKnowTheirWeekday) {
    EXPECT_EQ(At(2025, 6, 15).dayOfWeek, 0);  // a Sunday
    EXPECT_EQ(At(2000, 1, 1).dayOfWeek, 6);   // a Saturday
    EXPECT_FALSE(MakeDateTime(2023, 2, 29));
    EXPECT_FALSE(MakeDateTime(0, 1, 1));
    EXPECT_FALSE(MakeDateTime(2023, 1, 1, 24));
}

}  // namespace
