#pragma once
// How every command body takes its argument text apart. Only the script's own text quotes and
// separates arguments: quotes and blanks inside outside text (a listed name) are characters.
#include "runner/script/marked_line.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runner {

// A command's argument text: the line from the 1-based `position` on, trimmed; empty when the
// line is shorter.
std::string ArgumentText(std::string_view line, std::size_t position);
MarkedLine ArgumentText(const MarkedLine& line, std::size_t position);
// The first two arguments: quoted ones may hold blanks; text after the second is ignored. The
// MarkedLine forms take the arguments of the line from the 1-based position on.
std::pair<std::string, std::string> SplitArguments(std::string_view text);
std::pair<std::string, std::string> SplitArguments(const MarkedLine& line, std::size_t position);
std::pair<MarkedLine, MarkedLine> SplitMarkedArguments(const MarkedLine& text);
// Item 0 is empty; items 1, 2, ... are the arguments.
std::vector<std::string> SplitArgumentList(std::string_view text);
std::vector<std::string> SplitArgumentList(const MarkedLine& line, std::size_t position);
// Trimmed, one leading and one trailing double quote removed, '' turned into ".
std::string UnquoteArgument(std::string_view text);
MarkedLine UnquoteArgument(const MarkedLine& line, std::size_t position);
// Trimmed, surrounding double quotes removed only as a pair, '' turned into ".
std::string UnquoteValue(std::string_view text);
MarkedLine UnquoteValue(const MarkedLine& line, std::size_t position);

}  // namespace runner
