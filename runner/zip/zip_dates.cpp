/*
 * Limits a file time to the span a zip entry can hold, with both ends taken as local time.
 */
#include "runner/zip/zip_dates.h"

#include <algorithm>

namespace runner {

namespace {

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 makes mktime work out whether daylight saving applies.
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

}  // namespace

std::time_t WithinZipDates(std::time_t modified) {
    return std::clamp(modified, LocalTime(1980, 1, 1, 0, 0, 0), LocalTime(2107, 12, 31, 23, 59, 58));
}

}  // namespace runner
