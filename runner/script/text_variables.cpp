#include "runner/script/text_variables.h"

#include "platform/text.h"
#include "runner/script/number_format.h"

#include <algorithm>

namespace runner {

namespace {

std::string NameKey(std::string_view name) { return platform::UpperCase(platform::Trim(name)); }

std::string_view NamePart(std::string_view entry) { return entry.substr(0, entry.find(VarSeparator)); }

}  // namespace

std::string TScriptVariables::GetTextVariable(std::string_view name) const {
    const std::string key = NameKey(name);
    for (const std::string& entry : TextVariables) {
        const std::size_t separator = entry.find(VarSeparator);
        if (separator == std::string::npos || NameKey(NamePart(entry)) != key) continue;
        const std::string_view value = std::string_view(entry).substr(separator + 1);
        return platform::Trim(value.substr(0, value.find(VarSeparator)));
    }
    return "";
}

void TScriptVariables::SetTextVariable(std::string_view name, std::string_view value) {
    std::string trimmed = platform::Trim(name);
    if (platform::StartsWithText(trimmed, "LET ")) trimmed = platform::Trim(trimmed.substr(4));
    const std::string key = NameKey(trimmed);
    for (std::string& entry : TextVariables) {
        if (entry.find(VarSeparator) == std::string::npos || NameKey(NamePart(entry)) != key) continue;
        entry = std::string(NamePart(entry)) + VarSeparator + std::string(value);
        return;
    }
    TextVariables.push_back(trimmed + VarSeparator + std::string(value));
}

bool TScriptVariables::IsNumericVariable(std::string_view name) const {
    const std::string upper = platform::UpperCase(name);
    return std::find(NumericVariableNames.begin(), NumericVariableNames.end(), upper) !=
           NumericVariableNames.end();
}

void TScriptVariables::DeclareNumericVariable(std::string_view name, double value) {
    const std::string upper = platform::UpperCase(name);
    numbers_.SetVariable(upper, value);
    NumericVariableNames.push_back(upper);
    SetTextVariable("REMOTENUMBER", FloatToStr(value, numbers_.DecimalSeparator));
}

std::string TScriptVariables::ReferenceValue(std::string_view name) const {
    if (IsNumericVariable(name)) return FloatToStr(numbers_.GetVariable(platform::UpperCase(name)), numbers_.DecimalSeparator);
    return GetTextVariable(name);
}

}  // namespace runner
