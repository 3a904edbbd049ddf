#pragma once
// Preparing one script line before its keyword is looked up.
#include <string>
#include <string_view>

namespace runner {

class ScriptRunner;

// Is this trimmed line an "ALLPARAMS " line? Its template is the rest, trimmed.
bool IsAllParamsLine(std::string_view line);
std::string AllParamsTemplate(std::string_view line);
// Repetition i of an "ALLPARAMS " template, before the expansions.
std::string AllParamsRepetition(const std::string& lineTemplate, int i, const std::string& parameterValue);

// "%%NewLine%%", the variable and in-line function expansions; an empty result becomes ";".
std::string PrepareLine(ScriptRunner& runner, std::string line);

}  // namespace runner
