#pragma once
// The script's variables. Text variables are name and value, any bytes in either, in the order
// of their first assignment, with an index by trimmed, uppercased name beside them (every letter
// uppercased as a UTF-8 locale does), so a listing of a million entries is stored in linear time. A text variable filled from outside (a listed
// name, a server's reply, a current folder) keeps its origin: a line that uses it takes its
// value literally, and a listed name stays one name.
// Numeric variables have their uppercased names listed here and their values in the expression
// evaluator `Numbers`.
#include "runner/script/marked_line.h"
#include "runner/script/name_index.h"
#include "runner/script/parser.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace runner {

struct TextVariable {
    std::string name;   // trimmed, in the case of its first assignment
    std::string value;  // as assigned; read trimmed
    Origin origin = Origin::Script;  // of every byte, unless the store keeps marks for the value
};

class TScriptVariables {
public:
    explicit TScriptVariables(TParser& numbers) : numbers_(numbers) {}

    // The value, trimmed; empty when no entry has that name.
    std::string GetTextVariable(std::string_view name) const;
    // The name trimmed and without a leading "LET "; names compare trimmed and uppercased.
    void SetTextVariable(std::string_view name, std::string_view value);
    // The same for a name or a path that others control; the entry keeps that origin until the
    // script sets it.
    void SetOutsideVariable(std::string_view name, std::string_view value);
    void SetOutsidePath(std::string_view name, std::string_view value);
    // The value with the origin of each of its bytes.
    void SetMarkedVariable(std::string_view name, const MarkedLine& value);

    bool IsNumericVariable(std::string_view name) const;
    // The declared (uppercase) name that `name` stands for, or nullptr.
    const std::string* NumericName(std::string_view name) const;
    // Raises EBadName for a name that is no identifier.
    void DeclareNumericVariable(std::string_view name, double value);
    // Lists an uppercased name as numeric unless it is listed already; the value is the caller's.
    void ListNumericName(const std::string& upperName);

    // What "%%" + name + "%%" stands for, with its origin: a numeric variable's number text, else
    // the text variable.
    MarkedLine ReferenceValue(std::string_view name) const;

    TParser& numbers() { return numbers_; }
    // The entries in assignment order, and the numeric names in declaration order (repeats kept).
    const std::vector<TextVariable>& TextVariables() const { return entries_; }
    const std::vector<std::string>& NumericVariableNames() const { return numericNames_; }

private:
    // The position of the first entry with that name, or npos.
    std::size_t Find(std::string_view name) const;
    // The value of the entry at that position, trimmed; empty for npos.
    std::string ValueAt(std::size_t at) const;
    void Set(std::string_view name, std::string_view value, Origin origin, std::string marks);

    TParser& numbers_;
    std::vector<TextVariable> entries_;
    // The marks of the values that mix origins (a LET of a folder and a listed name), by position.
    std::unordered_map<std::size_t, std::string> mixedMarks_;
    NameIndex index_;  // by trimmed name, without regard to case
    std::vector<std::string> numericNames_;
    NameIndex numericIndex_;  // by name, without regard to case
};

}  // namespace runner
