#include "runner/script/text_variables.h"

#include "platform/text.h"
#include "runner/script/number_format.h"

#include <cstdint>

namespace runner {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string_view TrimmedView(std::string_view text) {
    std::size_t first = 0, end = text.size();
    while (first < end && static_cast<unsigned char>(text[first]) <= 32) ++first;
    while (end > first && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(first, end - first);
}

// An entry's name: the text before its first separator, trimmed.
std::string_view EntryName(std::string_view entry) { return TrimmedView(entry.substr(0, entry.find(VarSeparator))); }

std::size_t HashName(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the uppercased bytes
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ull;
    return static_cast<std::size_t>(hash ^ (hash >> 32));
}

}  // namespace

std::size_t TScriptVariables::NameHash::operator()(std::size_t entry) const {
    return HashName(EntryName((*entries)[entry]));
}
std::size_t TScriptVariables::NameHash::operator()(std::string_view name) const { return HashName(name); }

bool TScriptVariables::NameEqual::operator()(std::size_t a, std::size_t b) const {
    return platform::SameText(EntryName((*entries)[a]), EntryName((*entries)[b]));
}
bool TScriptVariables::NameEqual::operator()(std::string_view name, std::size_t entry) const {
    return platform::SameText(name, EntryName((*entries)[entry]));
}
bool TScriptVariables::NameEqual::operator()(std::size_t entry, std::string_view name) const {
    return (*this)(name, entry);
}

TScriptVariables::TScriptVariables(TParser& numbers)
    : numbers_(numbers), index_(0, NameHash{&entries_}, NameEqual{&entries_}) {}

std::size_t TScriptVariables::Find(std::string_view name) const {
    const auto found = index_.find(TrimmedView(name));
    return found == index_.end() ? std::string::npos : *found;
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
    // A name holding the separator is never found again; its entry answers to the name before it.
    entries_.push_back(trimmed + VarSeparator + std::string(value));
    outside_.push_back(outside);
    index_.insert(entries_.size() - 1);
}

void TScriptVariables::SetTextVariable(std::string_view name, std::string_view value) { SetVariableText(name, value, false); }

void TScriptVariables::SetOutsideVariable(std::string_view name, std::string_view value) {
    SetVariableText(name, value, true);
}

bool TScriptVariables::IsNumericVariable(std::string_view name) const {
    return numericIndex_.count(platform::UpperCase(name)) != 0;
}

void TScriptVariables::DeclareNumericVariable(std::string_view name, double value) {
    const std::string upper = platform::UpperCase(name);
    numbers_.SetVariable(upper, value);
    numericNames_.push_back(upper);
    numericIndex_.insert(upper);
    SetTextVariable("REMOTENUMBER", FloatToStr(value, numbers_.DecimalSeparator));
}

void TScriptVariables::ListNumericName(const std::string& upperName) {
    if (numericIndex_.insert(upperName).second) numericNames_.push_back(upperName);
}

ReferencedText TScriptVariables::ReferenceValue(std::string_view name) const {
    if (IsNumericVariable(name))
        return {FloatToStr(numbers_.GetVariable(platform::UpperCase(name)), numbers_.DecimalSeparator), false};
    const std::size_t at = Find(name);
    return {ValueAt(at), at != std::string::npos && outside_[at]};
}

}  // namespace runner
