#pragma once
// How every command body takes its argument text apart.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runner {

// A command's argument text: the line from the 1-based `position` on, trimmed; empty when the
// line is shorter.
std::string ArgumentText(std::string_view line, std::size_t position);
// The first two arguments: quoted ones may hold blanks; text after the second is ignored.
std::pair<std::string, std::string> SplitArguments(std::string_view text);
// Item 0 is empty; items 1, 2, ... are the arguments.
std::vector<std::string> SplitArgumentList(std::string_view text);
// Trimmed, one leading and one trailing double quote removed, '' turned into ".
std::string UnquoteArgument(std::string_view text);
// Trimmed, surrounding double quotes removed only as a pair, '' turned into ".
std::string UnquoteValue(std::string_view text);

}  // namespace runner
