#pragma once
// Preparing one script line before its keyword is looked up: the "ALLPARAMS " repetition,
// "%%NewLine%%", then variables, "LOWER("/"UPPER(", date functions, "[DATE:"/"[TIME:" tags,
// "SUBSTR(", "POSITION(", "LENGTH(" in that order. Comments and labels are not expanded.
#include "platform/date_time.h"
#include "runner/script/marked_line.h"
#include "runner/script/text_variables.h"

#include <functional>
#include <string>
#include <string_view>

namespace runner {

// What preparing a line reads and writes.
struct LineEnvironment {
    TScriptVariables& variables;
    std::function<void(const std::string&)> writeLog;
    std::function<platform::LocalDateTime()> now;
};

// Is this trimmed line an "ALLPARAMS " line? Its template is the rest, trimmed.
bool IsAllParamsLine(std::string_view line);
std::string AllParamsTemplate(std::string_view line);
// How often an "ALLPARAMS " line runs: the text variable "ParamCount" (0 when it is no number).
int AllParamsCount(const TScriptVariables& variables);
// Repetition i of an "ALLPARAMS " template, before the expansions: "%%ALLPAR%%" becomes a
// reference to "Param" + i, "%%NAMEPAR%%" the file-name part of its value.
std::string AllParamsRepetition(const std::string& lineTemplate, int i, const TScriptVariables& variables);

// The prepared line, its outside text marked; an empty result becomes ";". Raises ScriptError
// (and ConversionError) for what does not expand; on a line whose echo hides a secret, neither
// the copy line of the date functions nor an error message shows the line's text.
MarkedLine PrepareLine(std::string line, const LineEnvironment& environment);

}  // namespace runner
