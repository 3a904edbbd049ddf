#pragma once
// Dates of the newer/older transfers. Listing dates, local file dates and "now" are all local
// wall-clock times; they compare as milliseconds since 1 January 1970, without a time zone.
#include "platform/date_time.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace runner {

using WallTime = std::int64_t;
inline constexpr WallTime kMillisPerHour = 3'600'000;
inline constexpr WallTime kMillisPerDay = 86'400'000;

WallTime ToWallTime(const platform::LocalDateTime& when);

// The system's date-time conversion: a short date (two numbers take `currentYear`), then
// optionally a time h:n[:s[.zzz]] with AM or PM; nothing when the text does not convert.
std::optional<WallTime> StrToWallTime(std::string_view text, int currentYear,
                                      const platform::FormatSettings& settings = platform::FormatSettings::current());

enum class DateRule { Newer, Older };

// Whether "GETIFNEWER " (Newer) or "GETIFOLDER " (Older) downloads a listed file. `local` is
// nothing when no local file exists, `listed` nothing when the listed date did not convert.
bool RetrieveByDate(DateRule rule, std::optional<WallTime> local, std::optional<WallTime> listed,
                    int hostTzHours, WallTime now);

// What the server holds under an upload's remote name.
struct RemoteCounterpart {
    bool exists = false;
    std::optional<WallTime> listed;  // nothing when its date did not convert
};

// Whether "SENDIFNEWER " (Newer) or "SENDIFOLDER " (Older) uploads a local file.
bool SendByDate(DateRule rule, WallTime local, const RemoteCounterpart& remote, int hostTzHours, WallTime now);

}  // namespace runner
