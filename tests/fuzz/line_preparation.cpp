// Line preparation: variables, in-line functions, date functions and date-time tags. The input
// is lines; those before the first empty line set text variables ("name=value", a name "#"
// declares the value as a numeric variable, a name after "!" is set as outside text), the rest are prepared one by one (an "ALLPARAMS "
// line for at most three parameters). Errors are the script's; crashes and hangs are not.
#include "runner/script/line_preparation.h"
#include "runner/script/script_error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

platform::LocalDateTime FixedNow() {
    platform::LocalDateTime now;
    now.year = 2025, now.month = 6, now.day = 15, now.hour = 10, now.minute = 20, now.second = 30;
    now.dayOfWeek = 0;
    return now;
}

void Prepare(const std::string& line, const runner::LineEnvironment& environment) {
    try {
        (void)runner::PrepareLine(line, environment);
    } catch (const std::exception&) {
        // A script error: the line loop logs it.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool settingsFixed = [] {
        platform::FormatSettings settings;
        settings.shortDateFormat = "dd/mm/yyyy";
        platform::FormatSettings::set(settings);
        return true;
    }();
    (void)settingsFixed;

    runner::TParser numbers;
    runner::TScriptVariables variables(numbers);
    const runner::LineEnvironment environment{variables, [](const std::string&) {}, FixedNow};

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool settingVariables = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (settingVariables) {
            if (line.empty()) {
                settingVariables = false;
                continue;
            }
            const std::size_t equals = line.find('=');
            const std::string name = line.substr(0, equals), value = equals == std::string::npos ? "" : line.substr(equals + 1);
            try {
                if (name == "#") variables.DeclareNumericVariable(value, 0);
                else if (!name.empty() && name[0] == '!') variables.SetOutsideVariable(name.substr(1), value);
                else variables.SetTextVariable(name, value);
            } catch (const runner::ScriptError&) {
                // A bad numeric name.
            }
            continue;
        }
        if (!runner::IsAllParamsLine(line)) {
            Prepare(line, environment);
            continue;
        }
        const std::string lineTemplate = runner::AllParamsTemplate(line);
        const int count = std::min(runner::AllParamsCount(variables), 3);
        for (int i = 1; i <= count; ++i) Prepare(runner::AllParamsRepetition(lineTemplate, i, variables), environment);
    }
    return 0;
}
