/*
 * Turns the date words of UNIX, ISO and DOS listing lines into LocalDateTime values, and those
 * values into display text. Each form has its own reader, but the numbers found go through
 * MakeDateTime, which decides whether the date exists and works out the weekday. The caller's
 * "now" fills in parts that a UNIX or DOS text leaves out and settles which year or century is
 * meant, so the clock is not read here and no state is kept between calls.
 */
#include "ftpclient/listing/listing_dates.h"

#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

#include <cstdint>

namespace ftpclient {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 24 * 60 * 60 * 1000;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, because it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the very end and shifts no other month;
    // January and February belong to the year before. For 1970-01-01, y is 1969, era 4, yearOfEra
    // 369, dayOfYear 306 and dayOfEra 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yearOfEra = y - era * 400;
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t MillisecondsOf(const LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kMillisecondsPerDay +
           ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

// The comparison is strict: a date exactly 24 hours ahead does not count.
bool MoreThanADayAhead(const LocalDateTime& when, const LocalDateTime& now) {
    return MillisecondsOf(when) > MillisecondsOf(now) + kMillisecondsPerDay;
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::optional<LocalDateTime> UnixDateForYearsBack(std::string_view text, const LocalDateTime& now,
                                                  int yearsBack) {
    // Month, day and year start from now and the time from midnight, so a word that is absent or
    // unreadable keeps that default.
    int year = now.year, month = now.month, day = now.day, hour = 0, minute = 0;
    if (int m = MonthNumber(WordsFrom(text, 0, true)); m != -1) month = m;
    if (int d = WordToInt(text, 1); d != -1) day = d;
    std::string third = WordsFrom(text, 2, true);
    // A colon makes the third word a time and leaves the year at now's; without one it is tried as
    // a year and the time stays midnight.
    if (std::size_t colon = third.find(':'); colon != std::string::npos) {
        hour = IntegerOf(std::string_view(third).substr(0, colon)).value_or(0);
        minute = IntegerOf(std::string_view(third).substr(colon + 1)).value_or(0);
    } else if (int y = WordToInt(text, 2); y != -1) {
        year = y;
    }
    // An impossible time such as 25:00 costs only the time, while an impossible date makes
    // MakeDateTime return nothing.
    if (!IsValidTime(hour, minute, 0)) hour = minute = 0;
    return MakeDateTime(year - yearsBack, month, day, hour, minute);
}

// Reads digits at `at` as one number of 1 to 4 digits; gives the digit count too.
std::optional<int> ScanNumber(std::string_view text, std::size_t& at, int* digits = nullptr) {
    std::size_t start = at;
    while (at < text.size() && at - start < 5 && text[at] >= '0' && text[at] <= '9') ++at;
    // The loop takes up to five digits so that a longer number is refused here instead of being
    // split: "12345" fails, it does not read as 1234 with 5 left over.
    if (at == start || at - start > 4) return std::nullopt;
    if (digits) *digits = static_cast<int>(at - start);
    return IntegerOf(text.substr(start, at - start));
}

// Moves `at` only on a match, so callers can probe for an optional separator and carry on from the
// same place.
bool ScanChar(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

void ScanBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
}

// "MM-DD[-YY[YY]]" with an optional "HH[:MM[:SS]]" and AM or PM. A two-digit year falls in
// the current century, or in the one before when that would put the date more than a day ahead.
std::optional<LocalDateTime> ScanDosDateTime(std::string_view text, const LocalDateTime& now) {
    std::size_t at = 0;
    ScanBlanks(text, at);
    auto month = ScanNumber(text, at);
    if (!month || !ScanChar(text, at, '-')) return std::nullopt;
    auto day = ScanNumber(text, at);
    if (!day) return std::nullopt;
    int year = now.year;
    bool twoDigitYear = false;
    if (ScanChar(text, at, '-')) {
        int digits = 0;
        auto scanned = ScanNumber(text, at, &digits);
        if (!scanned) return std::nullopt;
        // Digits are counted, not the value judged: "98" gets a century, "0098" is taken as the
        // year 98.
        twoDigitYear = digits <= 2;
        year = twoDigitYear ? now.year / 100 * 100 + *scanned : *scanned;
    }
    ScanBlanks(text, at);
    int hour = 0, minute = 0, second = 0;
    if (at < text.size()) {
        auto h = ScanNumber(text, at);
        if (!h) return std::nullopt;
        hour = *h;
        if (ScanChar(text, at, ':')) {
            auto m = ScanNumber(text, at);
            if (!m) return std::nullopt;
            minute = *m;
            if (ScanChar(text, at, ':')) {
                auto s = ScanNumber(text, at);
                if (!s) return std::nullopt;
                second = *s;
            }
        }
        ScanBlanks(text, at);
        // `at` is at most the text's length here, so substr cannot throw; at the end the marker is
        // simply empty.
        std::string_view marker = text.substr(at, 2);
        bool am = platform::SameText(marker, "AM"), pm = platform::SameText(marker, "PM");
        if (am || pm) {
            // With a marker the hour must be 1 to 12, so "14:30PM" is refused. 02:42PM becomes
            // 14:42, 12 AM becomes 0 and 12 PM stays 12.
            if (hour == 0 || hour > 12) return std::nullopt;
            if (pm && hour < 12) hour += 12;
            if (am && hour == 12) hour = 0;
            at += 2;
        }
        ScanBlanks(text, at);
        // Anything left over rejects the whole text, so a half-understood date is not used.
        if (at < text.size()) return std::nullopt;
    }
    auto result = MakeDateTime(year, *month, *day, hour, minute, second);
    // With now in 2024, "01-28-98" first becomes 2098, which is too far ahead, so it is built
    // again as 1998.
    if (result && twoDigitYear && MoreThanADayAhead(*result, now))
        return MakeDateTime(year - 100, *month, *day, hour, minute, second);
    return result;
}

}  // namespace

std::optional<LocalDateTime> MakeDateTime(int year, int month, int day, int hour, int minute,
                                          int second) {
    // The order matters: the month is checked before DaysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || !IsValidTime(hour, minute, second))
        return std::nullopt;
    LocalDateTime result;
    result.year = year;
    result.month = month;
    result.day = day;
    result.hour = hour;
    result.minute = minute;
    result.second = second;
    result.millisecond = 0;
    // Day 0 plus 4 gives 4 for Thursday, so Sunday is 0. Before 1970 the remainder can be
    // negative: 1969-12-27 is day -5, which gives -1 and then 6, a Saturday.
    std::int64_t weekday = (DaysFromCivil(year, month, day) + 4) % 7;  // 1970-01-01: Thursday
    result.dayOfWeek = static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
    return result;
}

// The default time arguments make this midnight; now comes back unchanged only if its own date is
// out of range.
LocalDateTime Today(const LocalDateTime& now) {
    return MakeDateTime(now.year, now.month, now.day).value_or(now);
}

std::optional<LocalDateTime> UnixListDateToDateTime(std::string_view text, const LocalDateTime& now) {
    // Read on 2024-01-02, "Dec 31 23:00" first becomes 2024-12-31 and then, being too far ahead,
    // 2023-12-31.
    auto result = UnixDateForYearsBack(text, now, 0);
    // A date more than a day ahead belongs to last year: listings leave the year out
    // for recent files only.
    if (result && MoreThanADayAhead(*result, now)) return UnixDateForYearsBack(text, now, 1);
    return result;
}

std::string UnixListDateText(std::string_view text, const LocalDateTime& now, const FormatSettings& format) {
    return DateTimeText(UnixListDateToDateTime(text, now).value_or(now), format);
}

// Asked of every UNIX line, so one pass by hand.
bool ReadsAsUnixDate(std::string_view words) {
    std::size_t at = 0;
    while (at < words.size() && words[at] != ' ') ++at;  // the month
    // Steps over the blank. If there was none, `at` and dayStart both lie past the end and the
    // next test returns false before they are used.
    std::size_t dayStart = ++at;
    while (at < words.size() && IsDigit(words[at])) ++at;
    if (at == dayStart || at >= words.size() || words[at] != ' ') return false;
    // An empty third word is not a year. After that, one colon is enough for a time, while a year
    // needs digits to the end.
    bool time = false, year = at + 1 < words.size();
    for (char c : words.substr(at + 1)) {
        time = time || c == ':';
        year = year && IsDigit(c);
    }
    return time || year;
}

bool IsIsoDate(std::string_view word) {
    // The fixed dash positions and the three digit runs together force 4, 2 and 2 digits;
    // IsoListDateToDateTime relies on this when it dereferences its numbers.
    return word.size() == 10 && word[4] == '-' && word[7] == '-' && IsNumberGroup(word, '-', 3);
}

bool IsClockTime(std::string_view word) {
    // The colon must be third from the end, which leaves one or two digits for the hour and
    // exactly two for the minute.
    return (word.size() == 4 || word.size() == 5) && word[word.size() - 3] == ':' && IsNumberGroup(word, ':', 2);
}

std::optional<LocalDateTime> IsoListDateToDateTime(std::string_view date, std::string_view time) {
    if (!IsIsoDate(date)) return std::nullopt;
    int year = *IntegerOf(date.substr(0, 4)), month = *IntegerOf(date.substr(5, 2));
    int day = *IntegerOf(date.substr(8, 2));
    int hour = 0, minute = 0;
    if (IsClockTime(time)) {
        hour = *IntegerOf(time.substr(0, time.size() - 3));
        minute = *IntegerOf(time.substr(time.size() - 2));
    }
    // "2012-02-07 24:00" fails the first call and yields midnight of that day from the second; an
    // impossible date fails both.
    if (auto when = MakeDateTime(year, month, day, hour, minute)) return when;
    return MakeDateTime(year, month, day);
}

LocalDateTime DosDateTimeToDateTime(std::string_view text, const LocalDateTime& now) {
    return ScanDosDateTime(text, now).value_or(now);
}

std::string DateTimeText(const LocalDateTime& when, const FormatSettings& format) {
    std::string text = DateText(when, format);
    if (when.hour != 0 || when.minute != 0 || when.second != 0 || when.millisecond != 0)
        text += " " + platform::FormatDateTime(format.longTimeFormat, when, format);
    return text;
}

std::string DateText(const LocalDateTime& when, const FormatSettings& format) {
    return platform::FormatDateTime(format.shortDateFormat, when, format);
}

}  // namespace ftpclient
