/*
 * Keeps numeric variables under uppercased names and runs expressions compiled against them.
 * SetExpression has the compiler build operations that point straight at the variables' cells, and
 * Value runs those in order. A variable changed afterwards therefore affects the next Value
 * without a new compilation, but it must exist before an expression naming it is compiled. Since
 * the operations hold such pointers, they have to be dropped before the variables are.
 */
#include "runner/script/parser.h"

#include <array>

namespace runner {

namespace {

// The position of each letter is also the index of its cell in builtins_, so the order and the
// length must match that array.
constexpr std::string_view kBuiltinNames = "ABCDEXYT";

bool IsIdentifier(std::string_view name) {
    if (name.empty()) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name.substr(1))
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Upper-cases into a small buffer without allocating; long names fall back to `spill`.
class UpperName {
public:
    explicit UpperName(std::string_view name) {
        char* out = name.size() <= buffer_.size() ? buffer_.data() : (spill_.resize(name.size()), spill_.data());
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        view_ = std::string_view(out, name.size());
    }
    // view_ points into this object's own buffer_ or spill_, so a copied view would still refer to
    // the source object's characters.
    UpperName(const UpperName&) = delete;
    UpperName& operator=(const UpperName&) = delete;
    std::string_view view() const { return view_; }

private:
    std::array<char, 64> buffer_;
    std::string spill_;
    std::string_view view_;
};

}  // namespace

TParser::TParser() {
    for (std::size_t i = 0; i < kBuiltinNames.size(); ++i)
        variables_.emplace(std::string(1, kBuiltinNames[i]), NumericVariable{&builtins_[i], 0});
}

TParser::~TParser() = default;

void TParser::SetExpression(std::string_view text) {
    FreeExpression();
    expression_.assign(text);
    if (expression_.empty()) return;
    try {
        // The number format is read here, so changing DotNumberFormat or DecimalSeparator has no
        // effect on an expression already compiled.
        compiler_.Compile(expression_, variables_, NumberSyntax{DotNumberFormat, DecimalSeparator}, compiled_);
    } catch (const ScriptError& error) {
        compiled_.Clear();
        // With a handler set, SetExpression returns normally after the error.
        if (!OnParserError) throw;
        OnParserError(*this, error);
    }
}

double TParser::Value() {
    if (!compiled_.Result) return 0;
    // The order matters: an operation reads cells that earlier ones in the list have filled. The
    // routines also receive RandSeed, the parser's own generator state.
    for (const Operation& operation : compiled_.Operations)
        *operation.Dest = operation.Routine(*operation.Arg1, *operation.Arg2, RandSeed);
    // For a lone variable the list is empty and Result points at the variable's cell, so this
    // reads its current value.
    return *compiled_.Result;
}

// Writes through an existing cell, so compiled operations see the new value. Otherwise it restores
// a cleared built-in or adds a new variable, whose name must be an identifier.
void TParser::SetVariable(std::string_view name, double value) {
    const UpperName upper(name);
    const std::string_view key = upper.view();
    if (const auto found = variables_.find(key); found != variables_.end()) {
        *found->second.Cell = value;
        return;
    }
    // A built-in name gets its field back after ClearVariables.
    if (key.size() == 1 && kBuiltinNames.find(key[0]) != std::string_view::npos) {
        // The cell belongs to the parser rather than to the table, so it outlives ClearVariables.
        double* cell = &builtins_[kBuiltinNames.find(key[0])];
        *cell = value;
        variables_.emplace(std::string(key), NumericVariable{cell, 0});
        return;
    }
    if (!IsIdentifier(key)) throw EBadName(std::string(key));
    NumericVariable& variable = variables_.emplace(std::string(key), NumericVariable{}).first->second;
    // Set only after the entry is in the table, because Cell has to point at the Own stored there
    // and not at that of the temporary.
    variable.Cell = &variable.Own;
    variable.Own = value;
}

double TParser::GetVariable(std::string_view name) const {
    const UpperName upper(name);
    const auto found = variables_.find(upper.view());
    return found == variables_.end() ? 0 : *found->second.Cell;
}

void TParser::ClearVariables() {
    // Comes before the table is emptied, as compiled operations may point at cells inside its
    // entries.
    FreeExpression();
    variables_.clear();
    SetExpression("");
}

void TParser::FreeExpression() { compiled_.Clear(); }

std::string TParser::StripBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::vector<OperationToken> TParser::OperationTokens() const {
    std::vector<OperationToken> tokens;
    if (compiled_.Result && compiled_.Operations.empty()) tokens.push_back(OperationToken::Variable);
    for (const Operation& operation : compiled_.Operations) tokens.push_back(operation.Token);
    return tokens;
}

std::string NumbersParserErrorLine(const ScriptError& error) {
    return std::string("   ---> Math parsing error: \"") + error.what() + "\"";
}

}  // namespace runner
