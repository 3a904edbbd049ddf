#pragma once
// The variables every run starts with: the four listing counters, "NewLine", the folders, the
// log path, today, the week number and the command-line parameters.
#include "platform/date_time.h"
#include "runner/script/text_variables.h"

#include <functional>
#include <string>
#include <vector>

namespace runner {

struct RunFacts {
    std::string programFolder;             // without a trailing separator
    std::string logPath;
    std::string currentDirectory;
    std::vector<std::string> parameters;   // the command line after the program name
    std::function<bool(const std::string&)> isSwitch;  // a parameter that is no script parameter
    platform::LocalDateTime now;
};

void CreateBuiltInVariables(TScriptVariables& variables, const RunFacts& facts);

}  // namespace runner
