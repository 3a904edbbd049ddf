#include "runner/script/text_variables.h"

#include "platform/text.h"
#include "runner/script/number_format.h"

namespace runner {

std::size_t TScriptVariables::Find(std::string_view name) const {
    const std::string_view trimmed = platform::TrimView(name);
    return index_.Find(NameIndex::Hash(trimmed),
                       [&](std::size_t at) { return platform::SameText(entries_[at].name, trimmed); });
}

std::string TScriptVariables::ValueAt(std::size_t at) const {
    if (at == std::string::npos) return "";
    return platform::Trim(entries_[at].value);
}

std::string TScriptVariables::GetTextVariable(std::string_view name) const { return ValueAt(Find(name)); }

void TScriptVariables::SetVariableText(std::string_view name, std::string_view value, bool outside) {
    std::string trimmed = platform::Trim(name);
    if (platform::StartsWithText(trimmed, "LET ")) trimmed = platform::Trim(trimmed.substr(4));
    if (const std::size_t at = Find(trimmed); at != std::string::npos) {
        entries_[at].value = value;
        entries_[at].outside = outside;
        return;
    }
    index_.Insert(NameIndex::Hash(trimmed), entries_.size());
    entries_.push_back({std::move(trimmed), std::string(value), outside});
}

void TScriptVariables::SetTextVariable(std::string_view name, std::string_view value) {
    SetVariableText(name, value, false);
}

void TScriptVariables::SetOutsideVariable(std::string_view name, std::string_view value) {
    SetVariableText(name, value, true);
}

bool TScriptVariables::IsNumericVariable(std::string_view name) const {
    const auto same = [&](std::size_t at) { return platform::SameText(numericNames_[at], name); };
    return numericIndex_.Find(NameIndex::Hash(name), same) != NameIndex::npos;
}

void TScriptVariables::DeclareNumericVariable(std::string_view name, double value) {
    const std::string upper = platform::UpperCase(name);
    numbers_.SetVariable(upper, value);
    if (!IsNumericVariable(upper)) numericIndex_.Insert(NameIndex::Hash(upper), numericNames_.size());
    numericNames_.push_back(upper);
    SetTextVariable("REMOTENUMBER", FloatToStr(value, numbers_.DecimalSeparator));
}

void TScriptVariables::ListNumericName(const std::string& upperName) {
    if (IsNumericVariable(upperName)) return;
    numericIndex_.Insert(NameIndex::Hash(upperName), numericNames_.size());
    numericNames_.push_back(upperName);
}

ReferencedText TScriptVariables::ReferenceValue(std::string_view name) const {
    if (IsNumericVariable(name))
        return {FloatToStr(numbers_.GetVariable(platform::UpperCase(name)), numbers_.DecimalSeparator), false};
    const std::size_t at = Find(name);
    return {ValueAt(at), at != std::string::npos && entries_[at].outside};
}

}  // namespace runner
