#pragma once
// The script's variables. Text variables are name and value, any bytes in either, in the order
// of their first assignment, with an index by trimmed, uppercased name beside them, so a listing
// of a million entries is stored in linear time. A text variable filled from outside (a
// listed name, a server's reply) is marked: a line that uses it takes its value literally.
// Numeric variables have their uppercased names listed here and their values in the expression
// evaluator `Numbers`.
#include "runner/script/name_index.h"
#include "runner/script/parser.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct TextVariable {
    std::string name;   // trimmed, in the case of its first assignment
    std::string value;  // as assigned; read trimmed
    bool outside = false;
};

// What a reference stands for, and whether others control that text.
struct ReferencedText {
    std::string text;
    bool outside = false;
};

class TScriptVariables {
public:
    explicit TScriptVariables(TParser& numbers) : numbers_(numbers) {}

    // The value, trimmed; empty when no entry has that name.
    std::string GetTextVariable(std::string_view name) const;
    // The name trimmed and without a leading "LET "; names compare trimmed and uppercased.
    void SetTextVariable(std::string_view name, std::string_view value);
    // The same for text that others control; the entry stays marked until the script sets it.
    void SetOutsideVariable(std::string_view name, std::string_view value);
    // One of the two, as `outside` says.
    void SetVariableText(std::string_view name, std::string_view value, bool outside);

    bool IsNumericVariable(std::string_view name) const;
    // Raises EBadName for a name that is no identifier.
    void DeclareNumericVariable(std::string_view name, double value);
    // Lists an uppercased name as numeric unless it is listed already; the value is the caller's.
    void ListNumericName(const std::string& upperName);

    // What "%%" + name + "%%" stands for: a numeric variable's number text, else the text variable.
    ReferencedText ReferenceValue(std::string_view name) const;

    TParser& numbers() { return numbers_; }
    // The entries in assignment order, and the numeric names in declaration order (repeats kept).
    const std::vector<TextVariable>& TextVariables() const { return entries_; }
    const std::vector<std::string>& NumericVariableNames() const { return numericNames_; }

private:
    // The position of the first entry with that name, or npos.
    std::size_t Find(std::string_view name) const;
    // The value of the entry at that position, trimmed; empty for npos.
    std::string ValueAt(std::size_t at) const;

    TParser& numbers_;
    std::vector<TextVariable> entries_;
    NameIndex index_;  // by trimmed name, without regard to case
    std::vector<std::string> numericNames_;
    NameIndex numericIndex_;  // by name, without regard to case
};

}  // namespace runner
