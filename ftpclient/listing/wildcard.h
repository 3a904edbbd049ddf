#pragma once
// Name matching for listing masks: "*" any run (also none), "?" one character, anything else
// itself, case-sensitively; no escape. Once the name is used up, only "" or a single "*" may be
// left of the mask, so "abc" does not match "abc**" while "abcd" does.
#include <string_view>

namespace ftpclient {

// Any length; time grows with the product of the lengths at worst, never exponentially.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace ftpclient
