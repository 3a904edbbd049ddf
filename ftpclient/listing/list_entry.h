#pragma once
// One listing line taken apart, and what every parser needs besides the line.
#include "platform/date_time.h"

#include <string>

namespace ftpclient {

struct ListEntry {
    std::string Name;
    std::string SizeText;
    std::string DateText;
    std::string Link;
    std::string Attributes;
    bool IsDir = false;
};

// The clock reading and date format of one listing; parsers never read the real clock.
struct ListingContext {
    platform::LocalDateTime now;
    platform::FormatSettings format;
};

}  // namespace ftpclient
