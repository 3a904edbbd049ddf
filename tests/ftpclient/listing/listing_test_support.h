#pragma once
// Shared by the listing tests: a fixed clock and date format, and test names from rules.
#include "ftpclient/listing/list_entry.h"
#include "ftpclient/listing/server_type.h"

#include <gtest/gtest.h>

#include <string>

namespace listing_test {

// Sunday 15 June 2025, 10:20:30.
inline platform::LocalDateTime FixedNow() {
    platform::LocalDateTime now;
    now.year = 2025;
    now.month = 6;
    now.day = 15;
    now.hour = 10;
    now.minute = 20;
    now.second = 30;
    now.millisecond = 0;
    now.dayOfWeek = 0;
    return now;
}

inline platform::FormatSettings IsoFormat() {
    platform::FormatSettings format;
    format.shortDateFormat = "yyyy-mm-dd";
    format.longTimeFormat = "hh:nn:ss";
    format.dateSeparator = '-';
    format.timeSeparator = ':';
    return format;
}

inline ftpclient::ListingContext FixedContext() { return {FixedNow(), IsoFormat()}; }

inline const std::string kNowText = "2025-06-15 10:20:30";
inline const std::string kTodayText = "2025-06-15";

// Names a row's test after the rule it guards.
struct RuleName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.rule);
    }
};

}  // namespace listing_test
