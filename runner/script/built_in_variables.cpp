/*
 * Fills the variable table from the facts of one run. Switches are first taken out of the command
 * line, and what remains becomes Param0, Param1 and so on, numbered without gaps.
 */
#include "runner/script/built_in_variables.h"

#include "runner/script/date_text.h"
#include "runner/script/file_names.h"

#include <algorithm>

namespace runner {

void CreateBuiltInVariables(TScriptVariables& variables, const RunFacts& facts) {
    for (const char* counter : {"NUMREMOTEFILES", "NUMLOCALFILES", "NUMREMOTEDIRS", "NUMLOCALDIRS"})
        variables.DeclareNumericVariable(counter, 0);

    std::vector<std::string> parameters;  // those that are not switches, the script path first
    for (const std::string& parameter : facts.parameters)
        if (!facts.isSwitch(parameter)) parameters.push_back(parameter);
    // The first entry is left out of the count: with "a", a switch and "b", ParamCount is 1 while
    // Param0 comes from "a" and Param1 from "b". The empty list is tested first because begin() +
    // 1 would then lie past the end.
    const int afterFirst = facts.parameters.empty() ? 0 : static_cast<int>(
        std::count_if(facts.parameters.begin() + 1, facts.parameters.end(),
                      [&facts](const std::string& p) { return !facts.isSwitch(p); }));

    variables.SetTextVariable("NewLine", "\r");
    variables.SetTextVariable("ScriptDir", facts.programFolder + "/Scripts");
    variables.SetTextVariable("ZenthorDir", facts.programFolder);
    variables.SetTextVariable("LogFilename", facts.logPath);
    variables.SetTextVariable("ParamCount", std::to_string(afterFirst));
    variables.SetTextVariable("Today", DateToStr(DateOf(facts.now)));
    variables.SetOutsidePath("CurrentLocalDir", facts.currentDirectory);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        variables.SetTextVariable("Param" + std::to_string(i), ActualFileName(parameters[i]));
    variables.SetTextVariable("WeekNumber", std::to_string(WeekNumberOf(DateOf(facts.now))));
}

}  // namespace runner
