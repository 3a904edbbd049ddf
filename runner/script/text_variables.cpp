#include "runner/script/text_variables.h"

#include "platform/text.h"
#include "runner/script/number_format.h"

namespace runner {

namespace {

// An entry's name: the text before its first separator, trimmed.
std::string_view EntryName(std::string_view entry) {
    return platform::TrimView(entry.substr(0, entry.find(VarSeparator)));
}

}  // namespace

std::size_t TScriptVariables::Find(std::string_view name) const {
    const std::string_view trimmed = platform::TrimView(name);
    return index_.Find(NameIndex::Hash(trimmed), [&](std::size_t at) {
        return platform::SameText(EntryName(entries_[at]), trimmed);
    });
}

std::string TScriptVariables::ValueAt(std::size_t at) const {
    if (at == std::string::npos) return "";
    const std::string_view entry = entries_[at];
    const std::string_view value = entry.substr(entry.find(VarSeparator) + 1);
    return platform::Trim(value.substr(0, value.find(VarSeparator)));
}

std::string TScriptVariables::GetTextVariable(std::string_view name) const { return ValueAt(Find(name)); }

void TScriptVariables::SetVariableText(std::string_view name, std::string_view value, bool outside) {
    std::string trimmed = platform::Trim(name);
    if (platform::StartsWithText(trimmed, "LET ")) trimmed = platform::Trim(trimmed.substr(4));
    if (const std::size_t at = Find(trimmed); at != std::string::npos) {
        std::string& entry = entries_[at];
        entry.replace(entry.find(VarSeparator) + 1, std::string::npos, value);
        outside_[at] = outside;
        return;
    }
    entries_.push_back(trimmed + VarSeparator + std::string(value));
    outside_.push_back(outside);
    // A name holding the separator is never found again; its entry answers to the name before
    // it, unless an earlier entry has that name.
    const std::string_view entryName = EntryName(entries_.back());
    if (trimmed.find(VarSeparator) == std::string::npos || Find(entryName) == NameIndex::npos)
        index_.Insert(NameIndex::Hash(entryName), entries_.size() - 1);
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
    return {ValueAt(at), at != std::string::npos && outside_[at]};
}

}  // namespace runner
