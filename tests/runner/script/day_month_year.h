#pragma once
// Tests of date texts run with the short date format "dd/mm/yyyy"; the settings in force
// before come back afterwards.
#include "platform/date_time.h"

namespace runner {

class DayMonthYearSettings {
public:
    DayMonthYearSettings() : saved_(platform::FormatSettings::current()) {
        platform::FormatSettings settings;
        settings.shortDateFormat = "dd/mm/yyyy";
        settings.dateSeparator = '/';
        settings.longTimeFormat = "hh:nn:ss";
        settings.timeSeparator = ':';
        platform::FormatSettings::set(settings);
    }
    ~DayMonthYearSettings() { platform::FormatSettings::set(saved_); }
    DayMonthYearSettings(const DayMonthYearSettings&) = delete;
    DayMonthYearSettings& operator=(const DayMonthYearSettings&) = delete;

private:
    platform::FormatSettings saved_;
};

}  // namespace runner
