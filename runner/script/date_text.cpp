/*
 * Turns texts into dates and back under the short date format of the given settings. Reading
 * splits the text into two or three numbers, lets the order of the format say which is day, month
 * and year, and ends with a validity check. A listing date has a fixed layout instead, and only
 * its output follows the settings.
 */
#include "runner/script/date_text.h"

#include "platform/text.h"
#include "runner/script/conversions.h"

#include <charconv>
#include <optional>
#include <vector>

namespace runner {

namespace {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The first d, m or y decides and the rest of the format is not looked at: "M/d/yyyy" gives month,
// day, year. Setting bit 0x20 makes a capital letter small. A format with none of the three counts
// as day first.
DateOrder OrderOf(std::string_view format) {
    for (char c : format) {
        switch (c | 0x20) {
            case 'd': return DateOrder::DayMonthYear;
            case 'm': return DateOrder::MonthDayYear;
            case 'y': return DateOrder::YearMonthDay;
            default: break;
        }
    }
    return DateOrder::DayMonthYear;
}

// The digit count is kept because the value alone cannot tell "05" from "0005", and only the first
// gets a century.
struct Number {
    int value;
    std::size_t digits;
};

// Numbers of at most four digits, separated by the date separator with optional blanks.
std::optional<std::vector<Number>> ScanNumbers(std::string_view text, char separator) {
    std::vector<Number> numbers;
    std::size_t i = 0;
    auto skipBlanks = [&] { while (i < text.size() && text[i] == ' ') ++i; };
    for (;;) {
        skipBlanks();
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == start || i - start > 4) return std::nullopt;
        int value = 0;
        std::from_chars(text.data() + start, text.data() + i, value);
        numbers.push_back({value, i - start});
        skipBlanks();
        if (i == text.size()) break;
        // A separator must be followed by another number: "1/2/" fails on the next round, and a
        // separator after the third number is refused here.
        if (text[i] != separator || numbers.size() == 3) return std::nullopt;
        ++i;
    }
    if (numbers.size() < 2) return std::nullopt;
    return numbers;
}

}  // namespace

TDate StrToDate(std::string_view text, int currentYear, const platform::FormatSettings& settings) {
    const std::string trimmed = platform::Trim(text);
    const auto numbers = ScanNumbers(trimmed, settings.dateSeparator);
    if (!numbers) throw ConversionError(text, "date");
    const auto& n = *numbers;
    int day, month;
    // Marked as four digits so that the century step below leaves the current year alone.
    Number year{currentYear, 4};
    const DateOrder order = OrderOf(settings.shortDateFormat);
    if (n.size() == 2) {
        day = order == DateOrder::DayMonthYear ? n[0].value : n[1].value;
        month = order == DateOrder::DayMonthYear ? n[1].value : n[0].value;
    } else if (order == DateOrder::DayMonthYear) {
        day = n[0].value, month = n[1].value, year = n[2];
    } else if (order == DateOrder::MonthDayYear) {
        month = n[0].value, day = n[1].value, year = n[2];
    } else {
        year = n[0], month = n[1].value, day = n[2].value;
    }
    // With currentYear 2024 the century is 2024 / 100 * 100 = 2000, so "31" becomes 2031.
    // Three-digit years stay as written.
    if (year.digits <= 2) year.value += currentYear / 100 * 100;
    if (!IsValidDate(year.value, month, day)) throw ConversionError(text, "date");
    return {year.value, month, day};
}

std::string DateToStr(const TDate& date, const platform::FormatSettings& settings) {
    platform::LocalDateTime when;
    when.year = date.year;
    when.month = date.month;
    when.day = date.day;
    // The platform's field is one lower than the result of SafeDayOfWeek.
    when.dayOfWeek = SafeDayOfWeek(date) - 1;
    return platform::FormatDateTime(settings.shortDateFormat, when, settings);
}

TDate DateOf(const platform::LocalDateTime& when) { return {when.year, when.month, when.day}; }

// Characters 5 and 8 are not checked, and whatever follows the tenth is dropped once the date is
// valid. A text shorter than ten characters comes back unchanged.
std::string FormatListDate(std::string_view text, const platform::FormatSettings& settings) {
    auto number = [&](std::size_t from, std::size_t length) -> std::optional<int> {
        if (text.size() < from + length) return std::nullopt;
        int value = 0;
        auto [end, error] = std::from_chars(text.data() + from, text.data() + from + length, value);
        if (error != std::errc() || end != text.data() + from + length) return std::nullopt;
        return value;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!year || !month || !day || !IsValidDate(*year, *month, *day)) return std::string(text);
    return DateToStr({*year, *month, *day}, settings);
}

}  // namespace runner
