#pragma once
// A zip entry keeps its date as a local date from 1980 to 2107 in two-second steps. A file
// dated outside that range is stored as the nearest end rather than as a date the fields
// cannot hold (libzip would keep only part of it: 1975-06-15 became 1980-06-15).
#include <ctime>

namespace runner {

// The time itself within 1980-01-01 00:00:00 .. 2107-12-31 23:59:58 local time, else that end.
std::time_t WithinZipDates(std::time_t modified);

}  // namespace runner
