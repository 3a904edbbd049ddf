#pragma once
// The script's variables. Text variables are one string each: name, VarSeparator, value.
// Numeric variables have their uppercased names listed here and their values in the
// expression evaluator `Numbers`.
#include "runner/script/parser.h"

#include <string>
#include <string_view>
#include <vector>

namespace runner {

inline constexpr char VarSeparator = '\xB7';

class TScriptVariables {
public:
    explicit TScriptVariables(TParser& numbers) : numbers_(numbers) {}

    // The value, trimmed, up to a VarSeparator inside it; empty when no entry has that name.
    std::string GetTextVariable(std::string_view name) const;
    // The name trimmed and without a leading "LET "; names compare trimmed and uppercased.
    void SetTextVariable(std::string_view name, std::string_view value);

    bool IsNumericVariable(std::string_view name) const;
    // Raises EBadName for a name that is no identifier.
    void DeclareNumericVariable(std::string_view name, double value);

    // What "%%" + name + "%%" stands for: a numeric variable's number text, else the text variable.
    std::string ReferenceValue(std::string_view name) const;

    TParser& numbers() { return numbers_; }

    std::vector<std::string> TextVariables;
    std::vector<std::string> NumericVariableNames;

private:
    TParser& numbers_;
};

}  // namespace runner
