/*
 * Turns a script line into its final text by expansion steps that each work on the output of the
 * one before. PrepareLine answers lines that need no expansion itself and gives each other line a
 * budget of its own; ExpandLine runs the steps and decides what may be logged. The ALLPARAMS
 * helpers make lines that may still hold references, so these need PrepareLine afterwards.
 */
#include "runner/script/line_preparation.h"

#include "platform/fields.h"
#include "platform/text.h"
#include "runner/script/conversions.h"
#include "runner/script/date_functions.h"
#include "runner/script/echo.h"
#include "runner/script/expansion_budget.h"
#include "runner/script/file_names.h"
#include "runner/script/inline_functions.h"
#include "runner/script/variable_expansion.h"

#include <optional>

namespace runner {

namespace {

bool HidesSecret(const std::string& line) { return EchoHidesSecret(MatchCommand(line)); }

MarkedLine ExpandLine(const std::string& original, const LineEnvironment& environment, ExpansionBudget& budget) {
    // Read once, so that the dates and times in one line come from the same moment.
    const platform::LocalDateTime now = environment.now();
    MarkedLine line(original);
    std::string beforeDates;
    std::optional<std::string> copyLine;
    // The copy line of the date functions is written once the line's command is known.
    auto writeCopyLine = [&] {
        // Expansion can change which command the line matches, so it is tested as written, before
        // the date functions and as it stands now.
        if (copyLine && !HidesSecret(original) && !HidesSecret(beforeDates) && !HidesSecret(line.text()))
            environment.writeLog(*copyLine);
    };
    try {
        ExpandVariables(line, environment.variables, budget);
        ExpandCaseFunctions(line, budget);
        beforeDates = line.text();
        // Only kept here, since later steps may still turn the line into one that hides a secret.
        ExpandDateFunctions(line, now, budget, [&](const std::string& text) { copyLine = text; });
        ExpandDateTimeTags(line, now, budget);
        ExpandSubstr(line, budget);
        ExpandPosition(line, budget);
        ExpandLength(line, budget);
    } catch (const ConversionError& error) {
        writeCopyLine();
        if (HidesSecret(original) || HidesSecret(line.text())) throw ScriptError(error.hiddenMessage());
        throw;
    } catch (...) {
        writeCopyLine();
        throw;
    }
    writeCopyLine();
    return line;
}

}  // namespace

bool IsAllParamsLine(std::string_view line) { return platform::StartsWithText(line, "ALLPARAMS "); }

// 10 is the length of "ALLPARAMS ", so the line must have passed IsAllParamsLine.
std::string AllParamsTemplate(std::string_view line) { return platform::Trim(line.substr(10)); }

int AllParamsCount(const TScriptVariables& variables) {
    return TryStrToInt(variables.GetTextVariable("ParamCount")).value_or(0);
}

// For i = 2, "%%ALLPAR%%" becomes "%%Param2%%", which is expanded later, while "%%NAMEPAR%%" is
// filled in at once.
std::string AllParamsRepetition(const std::string& lineTemplate, int i, const TScriptVariables& variables) {
    const std::string number = std::to_string(i);
    std::string line = platform::ReplaceAll(lineTemplate, "%%ALLPAR%%", "%%Param" + number + "%%");
    const std::string value = variables.GetTextVariable("Param" + number);
    return platform::ReplaceAll(line, "%%NAMEPAR%%", ExtractFileName(ActualFileName(value)));
}

MarkedLine PrepareLine(std::string line, const LineEnvironment& environment) {
    ExpansionBudget::CheckLength(line);
    line = platform::Trim(platform::ReplaceAll(line, "%%NewLine%%", "\r"));
    // A ";" counts as a comment, for which MatchCommand finds no command.
    if (line.empty()) return MarkedLine(";");
    if (line[0] == ';' || line[0] == ':') return MarkedLine(std::move(line));
    ExpansionBudget budget;
    MarkedLine prepared = ExpandLine(line, environment, budget);
    return prepared.empty() ? MarkedLine(";") : prepared;
}

}  // namespace runner
