#include "runner/script/line_preparation.h"

#include "platform/fields.h"
#include "platform/text.h"
#include "runner/script/file_names.h"

namespace runner {

bool IsAllParamsLine(std::string_view line) { return platform::StartsWithText(line, "ALLPARAMS "); }

std::string AllParamsTemplate(std::string_view line) { return platform::Trim(line.substr(10)); }

std::string AllParamsRepetition(const std::string& lineTemplate, int i, const std::string& parameterValue) {
    std::string line = platform::ReplaceAll(lineTemplate, "%%ALLPAR%%", "%%Param" + std::to_string(i) + "%%");
    return platform::ReplaceAll(line, "%%NAMEPAR%%", ExtractFileName(parameterValue));
}

std::string PrepareLine(ScriptRunner&, std::string line) {
    line = platform::Trim(platform::ReplaceAll(line, "%%NewLine%%", "\r"));
    if (line.empty()) line = ";";
    return line;
}

}  // namespace runner
