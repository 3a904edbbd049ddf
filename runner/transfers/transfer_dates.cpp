/*
 * Puts dates on one scale of wall-clock milliseconds and decides by them whether a newer or older
 * transfer takes place. A date text is split into a date and a time of day, which are converted
 * separately and added. Both decisions shift only the listed remote time by the host's hour
 * offset, put a substitute in place of a missing date, and compare strictly, so equal times never
 * transfer.
 */
#include "runner/transfers/transfer_dates.h"

#include "platform/text.h"
#include "runner/script/conversions.h"
#include "runner/script/date_text.h"
#include "runner/script/julian_dates.h"

#include <string>

namespace runner {

WallTime ToWallTime(const platform::LocalDateTime& when) {
    // For 2 January 1970, 01:00, this is 1 day: 86,400,000 + 3,600,000 = 90,000,000.
    const WallTime days = DaysFromCivil({when.year, when.month, when.day});
    return days * kMillisPerDay + when.hour * kMillisPerHour + when.minute * 60'000LL + when.second * 1000LL +
           when.millisecond;
}

namespace {

// Reads a time text from left to right. A read that fails leaves the position unchanged, so the
// caller can go on to test for something else there.
class TimeScanner {
public:
    explicit TimeScanner(std::string_view text) : text_(text) {}

    std::optional<int> number(std::size_t maxDigits) {
        const std::size_t start = i_;
        int value = 0;
        // The digit limit also keeps the value small. "123" read with a limit of 2 gives 12 and
        // leaves the "3", so the separator test that follows fails.
        while (i_ < text_.size() && i_ - start < maxDigits && text_[i_] >= '0' && text_[i_] <= '9')
            value = value * 10 + (text_[i_++] - '0');
        if (i_ == start) return std::nullopt;
        return value;
    }
    bool take(char c) {
        if (i_ < text_.size() && text_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    std::string rest() const { return platform::UpperCase(platform::Trim(text_.substr(i_))); }

private:
    std::string_view text_;
    std::size_t i_ = 0;
};

// Milliseconds since midnight of h:n[:s[.zzz]] [AM|PM].
std::optional<WallTime> TimeOfDay(std::string_view text, char separator) {
    TimeScanner scan(text);
    auto hour = scan.number(2);
    if (!hour || !scan.take(separator)) return std::nullopt;
    auto minute = scan.number(2);
    // These start at 0 and become empty only when their separator is there without digits after
    // it: "10:30" is valid, "10:30:" is not.
    std::optional<int> second = 0, millisecond = 0;
    if (minute && scan.take(separator)) {
        second = scan.number(2);
        if (second && scan.take('.')) millisecond = scan.number(3);
    }
    if (!minute || !second || !millisecond) return std::nullopt;
    const std::string suffix = scan.rest();
    // With a suffix the hour must be 1 to 12. The remainder turns 12 AM into 0 and 12 PM into 12,
    // and 1 PM becomes 13.
    if (suffix == "AM" || suffix == "PM") {
        if (*hour < 1 || *hour > 12) return std::nullopt;
        *hour = *hour % 12 + (suffix == "PM" ? 12 : 0);
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return *hour * kMillisPerHour + *minute * 60'000LL + *second * 1000LL + *millisecond;
}

}  // namespace

std::optional<WallTime> StrToWallTime(std::string_view text, int currentYear, const platform::FormatSettings& settings) {
    // The time is the word holding the first time separator; the date is everything before it.
    std::size_t timeStart = text.find(settings.timeSeparator);
    if (timeStart != std::string_view::npos) {
        // In "1/2/2020 10:30 PM" the last blank before the first separator starts the time, so
        // "PM" stays with it. Without such a blank the date part is empty.
        const std::size_t blank = text.rfind(' ', timeStart);
        timeStart = blank == std::string_view::npos ? 0 : blank + 1;
    }
    // With no time separator the start is npos: the whole text is the date and the time stays
    // midnight.
    const std::string_view datePart = text.substr(0, timeStart);
    WallTime time = 0;
    if (timeStart != std::string_view::npos) {
        const auto parsed = TimeOfDay(platform::Trim(text.substr(timeStart)), settings.timeSeparator);
        if (!parsed) return std::nullopt;
        time = *parsed;
    }
    try {
        const TDate date = StrToDate(datePart, currentYear, settings);
        return DaysFromCivil(date) * kMillisPerDay + time;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

bool RetrieveByDate(DateRule rule, std::optional<WallTime> local, std::optional<WallTime> listed, int hostTzHours,
                    WallTime now) {
    // Without a local file, Newer takes a date 365 days back, so files listed as older than that
    // are not downloaded. Older takes now, so a listed time before now is enough.
    const WallTime localDate = local.value_or(rule == DateRule::Newer ? now - 365 * kMillisPerDay : now);
    const WallTime remoteDate = listed ? *listed + hostTzHours * kMillisPerHour : now;
    return rule == DateRule::Newer ? remoteDate > localDate : remoteDate < localDate;
}

bool SendByDate(DateRule rule, WallTime local, const RemoteCounterpart& remote, int hostTzHours, WallTime now) {
    // A file that the server lacks counts as one day older than the local one, so Newer uploads it
    // and Older does not.
    WallTime remoteDate = local - kMillisPerDay;
    if (remote.exists)
        remoteDate = remote.listed ? *remote.listed + hostTzHours * kMillisPerHour
                                   : (rule == DateRule::Newer ? now - 365 * kMillisPerDay : now);
    return rule == DateRule::Newer ? local > remoteDate : local < remoteDate;
}

}  // namespace runner
