/*
 * Stores and looks up the script's text variables and the names of its numeric ones. The text
 * setters all end in Set, which keeps three stores in step: the entries, an index from name to
 * position, and the marks of values with mixed origins, keyed by the same position. Entries are
 * never removed or moved, so a position stays valid. ReferenceValue brings both kinds together for
 * expansion, and numeric names win over text names.
 */
#include "runner/script/text_variables.h"

#include "platform/letter_case.h"
#include "platform/text.h"
#include "runner/script/number_format.h"

namespace runner {

std::size_t TScriptVariables::Find(std::string_view name) const {
    const std::string_view trimmed = platform::TrimView(name);
    // Different names can share a hash, so the index asks this comparison to confirm a match.
    return index_.Find(NameIndex::Hash(trimmed),
                       [&](std::size_t at) { return platform::SameLetters(entries_[at].name, trimmed); });
}

std::string TScriptVariables::ValueAt(std::size_t at) const {
    if (at == std::string::npos) return "";
    return platform::Trim(entries_[at].value);
}

std::string TScriptVariables::GetTextVariable(std::string_view name) const { return ValueAt(Find(name)); }

void TScriptVariables::Set(std::string_view name, std::string_view value, Origin origin, std::string marks) {
    std::string trimmed = platform::Trim(name);
    // Only one leading "LET " comes off: "LET LET x" sets "LET x".
    if (platform::StartsWithText(trimmed, "LET ")) trimmed = platform::Trim(trimmed.substr(4));
    std::size_t at = Find(trimmed);
    if (at != std::string::npos) {
        // A later assignment keeps the entry's place and the spelling of its first name.
        entries_[at].value = value;
        entries_[at].origin = origin;
    } else {
        at = entries_.size();
        // The hash is taken before the name is moved into the entry, and `at` is the position that
        // push_back then fills.
        index_.Insert(NameIndex::Hash(trimmed), at);
        entries_.push_back({std::move(trimmed), std::string(value), origin});
    }
    // Old marks must go when a value without marks replaces a mixed one, or ReferenceValue would
    // pair them with the new text.
    if (!marks.empty())
        mixedMarks_[at] = std::move(marks);
    else if (!mixedMarks_.empty())
        mixedMarks_.erase(at);
}

void TScriptVariables::SetTextVariable(std::string_view name, std::string_view value) {
    Set(name, value, Origin::Script, {});
}

void TScriptVariables::SetOutsideVariable(std::string_view name, std::string_view value) {
    Set(name, value, Origin::Name, {});
}

void TScriptVariables::SetOutsidePath(std::string_view name, std::string_view value) {
    Set(name, value, Origin::Path, {});
}

void TScriptVariables::SetMarkedVariable(std::string_view name, const MarkedLine& value) {
    const Origin origin = value.OriginOf();
    // Marks are passed on only when some byte's mark differs from the line's overall origin;
    // otherwise the entry's single origin says it all.
    const bool mixed = value.marks().find_first_not_of(static_cast<char>(origin)) != std::string::npos;
    Set(name, value.text(), origin, mixed ? value.marks() : std::string());
}

const std::string* TScriptVariables::NumericName(std::string_view name) const {
    const auto same = [&](std::size_t at) { return platform::SameLetters(numericNames_[at], name); };
    const std::size_t at = numericIndex_.Find(NameIndex::Hash(name), same);
    // The pointer leads into the vector and holds only until another name is added.
    return at == NameIndex::npos ? nullptr : &numericNames_[at];
}

bool TScriptVariables::IsNumericVariable(std::string_view name) const { return NumericName(name) != nullptr; }

void TScriptVariables::DeclareNumericVariable(std::string_view name, double value) {
    const std::string upper = platform::UpperCase(name);
    // Done first, so that a bad name raises before it is listed.
    numbers_.SetVariable(upper, value);
    // On a repeat the index keeps the first position, while the name is still appended to the
    // list.
    if (!IsNumericVariable(upper)) numericIndex_.Insert(NameIndex::Hash(upper), numericNames_.size());
    numericNames_.push_back(upper);
    // Each declaration also leaves its number as text in REMOTENUMBER.
    SetTextVariable("REMOTENUMBER", FloatToStr(value, numbers_.DecimalSeparator));
}

void TScriptVariables::ListNumericName(const std::string& upperName) {
    if (IsNumericVariable(upperName)) return;
    numericIndex_.Insert(NameIndex::Hash(upperName), numericNames_.size());
    numericNames_.push_back(upperName);
}

MarkedLine TScriptVariables::ReferenceValue(std::string_view name) const {
    if (const std::string* numeric = NumericName(name))
        return MarkedLine(FloatToStr(numbers_.GetVariable(*numeric), numbers_.DecimalSeparator));
    const std::size_t at = Find(name);
    // An unknown name stands for nothing, so its reference vanishes from the line.
    if (at == std::string::npos) return {};
    const TextVariable& entry = entries_[at];
    if (const auto mixed = mixedMarks_.find(at); mixed != mixedMarks_.end())
        return MarkedLine(entry.value, mixed->second).Trimmed();
    return MarkedLine(platform::Trim(entry.value), entry.origin);
}

}  // namespace runner
