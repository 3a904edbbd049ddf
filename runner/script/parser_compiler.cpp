// The expression compiler. It works on one uppercased text, and every term it looks at is a
// span of that text. A term is classified by the first test it passes, in the language's fixed
// order (variable, constant, negation, sum, difference, product, DIV, MOD, quotient, power,
// calls); the split tests try each occurrence of their operator from the left, and accept the
// first whose two sides are balanced and pass the operator's operand rules.
//
// Why the memo: those tests backtrack, and a side is checked by running the same tests on it,
// so a chain such as 1-1-1-...-1 would take exponential time. A test's answer depends only on
// its span, so each (test, span) is worked out once per compilation. A work budget and a guard
// on the nesting of tests bound what a pathological text can cost; they raise the language's
// own "too complex" and "too many nestings" errors far beyond anything a script writes.
//
// Brackets are only counted by the tests, yet every term they accept is properly nested (its
// literals, names and operators hold no bracket; its brackets come in matching pairs), so a
// span whose brackets do not nest fails every test and is answered at once. Exploring such
// spans, as "(A)*(B)" invites with its inside "A)*(B", is what a literal reading would spend
// most of its time on. The answers are the same; only a text that fails anyway and also holds
// a literal beyond the Double range may report the one error instead of the other.
//
// A minus before the first term of a difference ("-5-3", "-A-B") is read only when the
// language's own reading rejects the text: a second reading then passes over a "-" at a
// difference's first character, as the word operators pass over theirs. Every text that the
// first reading accepts keeps its tree and its value.
//
// The operators then go into 20 levels of at most 50 positions (a term at depth d on level
// d + 1), and the list runs the deepest level first, each level in the order its terms were
// reached, so the root's operation runs last.
#include "runner/script/parser_compiler.h"

#include "runner/script/checked_math.h"
#include "runner/script/number_literal.h"
#include "runner/script/parser_errors.h"
#include "runner/script/parser_operations.h"

#include <array>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace runner {

namespace {

constexpr int kLevels = 20;                        // operator levels 1..20
constexpr int kPositions = 50;                     // operators per level
constexpr int kMaxTestNesting = 1000;              // about 500 nested brackets
constexpr std::int64_t kWorkLimit = 16'000'000;    // some 10 ms; at most 250,000 memo entries
constexpr std::int64_t kTestCost = 64;
constexpr std::size_t kMaxTextLength = 1u << 24;   // spans must fit the memo's keys

const double kNoOperand = 0;

struct Span {
    int b = 0;
    int e = 0;
    int Size() const { return e - b; }
};

enum class Test : std::uint8_t {
    Negation, Sum, Difference, Product, Div, Mod, Quotient, Power, CallOne, CallTwo, Bracket, Valid,
};

// A test's answer: for splits the two operands, for a negation or one-argument call the
// operand, for a bracket or a valid term the text without its enclosing brackets (in left).
struct Outcome {
    bool ok = false;
    OperationToken token = OperationToken::Variable;
    Span left;
    Span right;
};

// What an operand of a split may be, in the order the forms are tried.
enum class Form : std::uint8_t {
    Variable, Constant, Bracket, Negation, Sum, Difference, Product, Div, Mod, Quotient, Power, Call,
};

using F = Form;
constexpr Form kPlusLeft[] = {F::Variable, F::Constant, F::Bracket, F::Negation, F::Difference,
                              F::Product, F::Div, F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kPlusRight[] = {F::Variable, F::Constant, F::Bracket, F::Sum, F::Difference,
                               F::Product, F::Div, F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kMinusLeft[] = {F::Variable, F::Constant, F::Bracket, F::Negation, F::Difference,
                               F::Product, F::Div, F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kMinusRight[] = {F::Variable, F::Constant, F::Bracket, F::Product, F::Div,
                                F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kTimesLeft[] = {F::Variable, F::Constant, F::Bracket, F::Negation, F::Div,
                               F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kTimesRight[] = {F::Variable, F::Constant, F::Bracket, F::Product, F::Div,
                                F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kDivideLeft[] = {F::Variable, F::Constant, F::Bracket, F::Negation, F::Div,
                                F::Mod, F::Quotient, F::Power, F::Call};
constexpr Form kDivideRight[] = {F::Variable, F::Constant, F::Bracket, F::Power, F::Call};
constexpr Form kPowerLeft[] = {F::Variable, F::Constant, F::Bracket, F::Call};
constexpr Form kPowerRight[] = {F::Constant, F::Variable, F::Bracket, F::Call};

// A split test: its operator (one character, or a three-letter word) and operand rules.
struct Split {
    OperationToken token;
    char op;
    std::string_view word;
    std::span<const Form> left;
    std::span<const Form> right;
};

constexpr Split kSum{OperationToken::Sum, '+', {}, kPlusLeft, kPlusRight};
constexpr Split kDifference{OperationToken::Difference, '-', {}, kMinusLeft, kMinusRight};
constexpr Split kProduct{OperationToken::Product, '*', {}, kTimesLeft, kTimesRight};
constexpr Split kDiv{OperationToken::IntQuotient, 0, "DIV", kDivideLeft, kDivideRight};
constexpr Split kMod{OperationToken::Remainder, 0, "MOD", kDivideLeft, kDivideRight};
constexpr Split kQuotient{OperationToken::Quotient, '/', {}, kDivideLeft, kDivideRight};
constexpr Split kPower{OperationToken::RealPower, '^', {}, kPowerLeft, kPowerRight};

// The order in which a term is classified after the variable and constant tests.
constexpr Test kClassification[] = {Test::Negation, Test::Sum, Test::Difference, Test::Product,
                                    Test::Div, Test::Mod, Test::Quotient, Test::Power,
                                    Test::CallOne, Test::CallTwo};

// The left and right operand texts of the term being classified, for the syntax error: each
// starts as one blank and holds the sides of the last split that a test examined.
struct Scratch {
    std::optional<Span> left;
    std::optional<Span> right;
    void Write(Span l, Span r) {
        left = l;
        right = r;
    }
};

// (test, span) -> outcome for one compilation; open addressing, cleared by a generation count.
class Memo {
public:
    Memo() : slots_(kInitialSlots) {}

    const Outcome* Find(std::uint64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.generation != generation_) return nullptr;
            if (slot.key == key) return &slot.outcome;
        }
    }

    void Insert(std::uint64_t key, const Outcome& outcome) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Place(key, outcome);
    }

    void Reset() {
        used_ = 0;
        if (++generation_ == 0) {
            for (Slot& slot : slots_) slot.generation = 0;
            generation_ = 1;
        }
    }

    // Gives back the memory of a pathological compilation.
    void ShrinkIfLarge() {
        if (slots_.size() <= kKeepSlots) return;
        slots_.assign(kInitialSlots, Slot{});
        generation_ = 1;
        used_ = 0;
    }

private:
    static constexpr std::size_t kInitialSlots = 256;
    static constexpr std::size_t kKeepSlots = 1u << 14;

    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t generation = 0;
        Outcome outcome;
    };

    static std::size_t Hash(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        return static_cast<std::size_t>(key);
    }

    void Place(std::uint64_t key, const Outcome& outcome) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.generation != generation_) {
                slot = Slot{key, generation_, outcome};
                ++used_;
                return;
            }
            if (slot.key == key) {
                slot.outcome = outcome;
                return;
            }
        }
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::uint32_t live = generation_;
        generation_ = 1;
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.generation == live) Place(slot.key, slot.outcome);
    }

    std::vector<Slot> slots_;
    std::uint32_t generation_ = 1;
    std::size_t used_ = 0;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool HasTwoOperands(OperationToken token) {
    switch (token) {
        case OperationToken::Negation:
        case OperationToken::Square:
        case OperationToken::Cube:
        case OperationToken::FourthPower:
        case OperationToken::FunctionOne: return false;
        default: return true;
    }
}

}  // namespace

class ExpressionCompiler::Work {
public:
    void Compile(std::string_view source, const VariableTable& variables, NumberSyntax syntax,
                 CompiledExpression& out) {
        out.Clear();
        variables_ = &variables;
        syntax_ = syntax;
        out_ = &out;
        try {
            CompileEitherReading(source);
        } catch (...) {
            out.Clear();
            memo_.ShrinkIfLarge();
            throw;
        }
        memo_.ShrinkIfLarge();
    }

private:
    // A cell: a variable's own, or one of the expression's (by index, as the cells still grow).
    struct CellRef {
        double* variable = nullptr;
        int index = -1;
    };
    struct Record {
        OperationToken token;
        OperationRoutine routine;
        CellRef arg1, arg2, dest;
    };
    // A classified term.
    struct Term {
        OperationToken token = OperationToken::Variable;
        Span left, right;
        double value = 0;
        double* variable = nullptr;
        OperationRoutine routine = nullptr;
    };

    void CompileEitherReading(std::string_view source) {
        leadingMinus_ = false;
        try {
            CompileText(source);
        } catch (const ESyntaxError& error) {
            if (source.find('-') == std::string_view::npos) throw;
            out_->Clear();
            leadingMinus_ = true;
            try {
                CompileText(source);
            } catch (const ESyntaxError&) {
                throw error;
            }
        }
    }

    void CompileText(std::string_view source) {
        // Uppercase, drop blanks at both ends; no blank may remain, the brackets must pair up.
        std::size_t first = 0, last = source.size();
        while (first < last && source[first] == ' ') ++first;
        while (last > first && source[last - 1] == ' ') --last;
        text_.assign(source.substr(first, last - first));
        for (char& c : text_)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (text_.find(' ') != std::string::npos) throw EExpressionHasBlanks();
        std::ptrdiff_t open = 0;
        for (char c : text_) open += (c == '(') - (c == ')');
        if (open != 0) throw EMissMatchingBracket();
        if (text_.size() > kMaxTextLength) throw EExpressionTooComplex();
        balance_.assign(text_.size() + 1, 0);
        for (std::size_t i = 0; i < text_.size(); ++i)
            balance_[i + 1] = balance_[i] + (text_[i] == '(') - (text_[i] == ')');
        FindNestingEnds();

        memo_.Reset();
        work_ = 0;
        nesting_ = 0;
        records_.clear();
        levelCount_.fill(0);

        Span root{0, static_cast<int>(text_.size())};
        for (Outcome inside = Check(Test::Bracket, root); inside.ok; inside = Check(Test::Bracket, root))
            root = inside.left;
        const CellRef result = Build(root, 0);
        Link(result);
    }

    // ---- the term tests ----

    std::string_view View(Span s) const { return std::string_view(text_).substr(s.b, s.Size()); }
    bool Balanced(Span s) const { return balance_[s.e] == balance_[s.b]; }

    // nestingEnd_[i]: the first j > i with balance_[j] < balance_[i] (a ")" without its "("
    // after i), or the text's size + 1.
    void FindNestingEnds() {
        const int size = static_cast<int>(text_.size());
        nestingEnd_.assign(static_cast<std::size_t>(size) + 1, size + 1);
        stack_.clear();
        for (int j = 0; j <= size; ++j) {
            while (!stack_.empty() && balance_[j] < balance_[stack_.back()]) {
                nestingEnd_[stack_.back()] = j;
                stack_.pop_back();
            }
            stack_.push_back(j);
        }
        // A separator that is itself a bracket would put brackets into literals.
        checkNesting_ = syntax_.DotFormat || (syntax_.DecimalSeparator != '(' && syntax_.DecimalSeparator != ')');
    }

    // Balanced, and no ")" closes a "(" from before the span.
    bool ProperlyNested(Span s) const {
        return Balanced(s) && (!checkNesting_ || nestingEnd_[s.b] > s.e);
    }

    void Charge(std::int64_t cost) {
        work_ += cost;
        if (work_ > kWorkLimit) throw EExpressionTooComplex();
    }

    // The first position of `c` in [from, end), or end.
    int Find(char c, int from, int end) const {
        if (from >= end) return end;
        const void* hit = std::memchr(text_.data() + from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<int>(static_cast<const char*>(hit) - text_.data()) : end;
    }

    // The next occurrence of the split's operator starting at or after `from`, or s.e.
    int Next(const Split& split, int from, Span s) const {
        if (split.word.empty()) return Find(split.op, from, s.e);
        const auto at = View(Span{from, s.e}).find(split.word);
        return at == std::string_view::npos ? s.e : from + static_cast<int>(at);
    }

    double* Variable(Span s) {
        Charge(1 + s.Size() / 4);
        if (s.Size() == 0 || !IsNameStart(text_[s.b])) return nullptr;
        for (int i = s.b + 1; i < s.e; ++i)
            if (!IsNameChar(text_[i])) return nullptr;
        const auto found = variables_->find(View(s));
        return found == variables_->end() ? nullptr : found->second.Cell;
    }

    std::optional<double> Constant(Span s) {
        Charge(1 + s.Size() / 4);
        const std::string_view text = View(s);
        if (text == "PI") return std::numbers::pi;
        if (text == "-PI") return -std::numbers::pi;
        return ScanNumberLiteral(text, syntax_.DotFormat, syntax_.DecimalSeparator);
    }

    // Runs a test, from the memo unless the term being classified needs its scratch texts.
    Outcome Check(Test test, Span s, Scratch* scratch = nullptr) {
        const std::uint64_t key = (static_cast<std::uint64_t>(test) << 58) |
                                  (static_cast<std::uint64_t>(s.b) << 29) | static_cast<std::uint64_t>(s.e);
        if (!scratch) {
            if (ClearlyFails(test, s)) return {};
            if (const Outcome* known = memo_.Find(key)) return *known;
        }
        Charge(kTestCost + s.Size() / 4);
        if (++nesting_ > kMaxTestNesting) throw ETooManyNestings();
        const Outcome outcome = Evaluate(test, s, scratch);
        --nesting_;
        memo_.Insert(key, outcome);
        return outcome;
    }

    // What the test would answer at once, without examining any operand: the common case,
    // answered without the memo. (A test that writes scratch texts always runs.)
    bool ClearlyFails(Test test, Span s) {
        Charge(1 + s.Size() / 16);
        if (s.Size() == 0 || !ProperlyNested(s)) return true;
        const char first = text_[s.b];
        const char last = text_[s.e - 1];
        switch (test) {
            case Test::Negation: return first != '-';
            case Test::Sum: return ClearlyFails('+', s, false);
            case Test::Difference: return ClearlyFails('-', s, leadingMinus_);
            case Test::Product: return ClearlyFails('*', s, false);
            case Test::Quotient: return ClearlyFails('/', s, false);
            case Test::Power: return ClearlyFails('^', s, false);
            case Test::Div: return ClearlyFails(kDiv, s);
            case Test::Mod: return ClearlyFails(kMod, s);
            case Test::CallOne:
            case Test::CallTwo: return last != ')' || !IsNameStart(first);
            case Test::Bracket: return first != '(' || last != ')' || s.Size() < 2;
            case Test::Valid: return false;
        }
        return false;
    }

    // A character split ends at its first occurrence when that is the first or last character;
    // one that passes over a leading minus ends at the next occurrence after the minus's term.
    bool ClearlyFails(char op, Span s, bool passOverLeading) const {
        int at = Find(op, s.b, s.e);
        if (at == s.b && passOverLeading) at = Find(op, s.b + 2, s.e);
        return at == s.e || at == s.b || at == s.e - 1;
    }

    // A word split: no occurrence after the first character, or the first one ends the text.
    bool ClearlyFails(const Split& split, Span s) const {
        const int at = Next(split, s.b + 1, s);
        return at == s.e || at + static_cast<int>(split.word.size()) >= s.e;
    }

    Outcome Evaluate(Test test, Span s, Scratch* scratch) {
        switch (test) {
            case Test::Negation: return Negation(s, scratch);
            case Test::Sum: return SplitTest(kSum, s, scratch);
            case Test::Difference: return SplitTest(kDifference, s, scratch);
            case Test::Product: return SplitTest(kProduct, s, scratch);
            case Test::Div: return SplitTest(kDiv, s, scratch);
            case Test::Mod: return SplitTest(kMod, s, scratch);
            case Test::Quotient: return SplitTest(kQuotient, s, scratch);
            case Test::Power: return SplitTest(kPower, s, scratch);
            case Test::CallOne: return CallOne(s, scratch);
            case Test::CallTwo: return CallTwo(s, scratch);
            case Test::Bracket: return Bracket(s);
            case Test::Valid: return Valid(s);
        }
        throw EParserInternalError();
    }

    bool Passes(Test test, Span s) { return Check(test, s).ok; }

    // "-" followed by a bracketed term (the operand is its inside), a variable, a power or a call.
    Outcome Negation(Span s, Scratch* scratch) {
        if (s.Size() == 0 || text_[s.b] != '-') return {};
        const Span rest{s.b + 1, s.e};
        if (scratch) scratch->left = rest;
        if (const Outcome inside = Check(Test::Bracket, rest); inside.ok)
            return {true, OperationToken::Negation, inside.left, {}};
        if (Variable(rest) || Passes(Test::Power, rest) || Passes(Test::CallOne, rest) ||
            Passes(Test::CallTwo, rest))
            return {true, OperationToken::Negation, rest, {}};
        return {};
    }

    struct Operand {
        bool ok = false;
        Form form = Form::Variable;
        Span span;
    };

    // The first form of `rule` that `s` has; a bracketed term gives its inside.
    Operand Side(std::span<const Form> rule, Span s) {
        for (const Form form : rule) {
            bool ok = false;
            switch (form) {
                case Form::Variable: ok = Variable(s) != nullptr; break;
                case Form::Constant: ok = Constant(s).has_value(); break;
                case Form::Bracket:
                    if (const Outcome inside = Check(Test::Bracket, s); inside.ok) return {true, form, inside.left};
                    break;
                case Form::Negation: ok = Passes(Test::Negation, s); break;
                case Form::Sum: ok = Passes(Test::Sum, s); break;
                case Form::Difference: ok = Passes(Test::Difference, s); break;
                case Form::Product: ok = Passes(Test::Product, s); break;
                case Form::Div: ok = Passes(Test::Div, s); break;
                case Form::Mod: ok = Passes(Test::Mod, s); break;
                case Form::Quotient: ok = Passes(Test::Quotient, s); break;
                case Form::Power: ok = Passes(Test::Power, s); break;
                case Form::Call: ok = Passes(Test::CallOne, s) || Passes(Test::CallTwo, s); break;
            }
            if (ok) return {true, form, s};
        }
        return {};
    }

    // Splits at the first occurrence of the operator whose sides pass the operand rules. A
    // character at the first or last position ends the test; a word at the first position is
    // passed over, and one that ends the text ends the test. The second reading passes over a
    // leading minus together with the first character of its term, which a lone "-" (a
    // literal 0) would otherwise take: "--5" stays an error.
    Outcome SplitTest(const Split& split, Span s, Scratch* scratch) {
        const bool word = !split.word.empty();
        const int width = word ? static_cast<int>(split.word.size()) : 1;
        for (int at = Next(split, s.b, s); at < s.e; at = Next(split, at + 1, s)) {
            if (at == s.b) {
                if (word) continue;
                if (!leadingMinus_ || split.op != '-') return {};
                at = s.b + 1;
                continue;
            }
            if (at + width >= s.e) return {};
            const Span left{s.b, at};
            const Span right{at + width, s.e};
            if (scratch) scratch->Write(left, right);
            Charge(4);
            if (!ProperlyNested(left) || !ProperlyNested(right)) continue;
            const Operand l = Side(split.left, left);
            if (!l.ok) continue;
            const Operand r = Side(split.right, right);
            if (!r.ok) continue;
            Outcome outcome{true, split.token, l.span, r.span};
            if (split.op == '^') outcome.token = PowerToken(r);
            return outcome;
        }
        return {};
    }

    // A constant exponent truncated to a 32-bit integer: 2, 3 and 4 get their own operations,
    // other whole values the integer power; anything else the real power.
    OperationToken PowerToken(const Operand& exponent) {
        if (exponent.form != Form::Constant) return OperationToken::RealPower;
        const double value = *Constant(exponent.span);
        const std::int32_t whole = checked::TruncInt32(value);
        if (whole != value) return OperationToken::RealPower;
        switch (whole) {
            case 2: return OperationToken::Square;
            case 3: return OperationToken::Cube;
            case 4: return OperationToken::FourthPower;
            default: return OperationToken::IntPower;
        }
    }

    // NAME "(" operand ")" with NAME a one-argument function.
    Outcome CallOne(Span s, Scratch* scratch) {
        const int open = Find('(', s.b, s.e);
        if (open == s.e || open == s.b || !FindFunctionOne(View(Span{s.b, open}))) return {};
        if (scratch) scratch->left = Span{open + 1, text_[s.e - 1] == ')' && s.e - 1 > open ? s.e - 1 : s.e};
        const Outcome inside = Check(Test::Bracket, Span{open, s.e});
        if (!inside.ok) return {};
        return {true, OperationToken::FunctionOne, inside.left, {}};
    }

    // NAME "(" operand "," operand ")" with NAME a two-argument function: the first comma
    // with a valid term on both sides decides.
    Outcome CallTwo(Span s, Scratch* scratch) {
        if (s.Size() == 0 || text_[s.e - 1] != ')') return {};
        const int open = Find('(', s.b, s.e);
        if (open == s.e || open == s.b || !FindFunctionTwo(View(Span{s.b, open}))) return {};
        const Span inside{open + 1, s.e - 1};
        for (int comma = Find(',', inside.b, inside.e); comma < inside.e; comma = Find(',', comma + 1, inside.e)) {
            if (comma == inside.b || comma == inside.e - 1) return {};
            const Span left{inside.b, comma};
            const Span right{comma + 1, inside.e};
            if (scratch) scratch->Write(left, right);
            const Outcome l = Check(Test::Valid, left);
            if (!l.ok) continue;
            const Outcome r = Check(Test::Valid, right);
            if (!r.ok) continue;
            return {true, OperationToken::FunctionTwo, l.left, r.left};
        }
        return {};
    }

    // "(" valid term ")"; gives the inside without any further enclosing brackets.
    Outcome Bracket(Span s) {
        if (s.Size() < 2 || text_[s.b] != '(' || text_[s.e - 1] != ')') return {};
        const Outcome inside = Check(Test::Valid, Span{s.b + 1, s.e - 1});
        if (!inside.ok) return {};
        return {true, OperationToken::Variable, inside.left, {}};
    }

    // Not empty, and any form; a bracketed term gives its inside.
    Outcome Valid(Span s) {
        if (s.Size() == 0) return {};
        if (Constant(s) || Variable(s) || Passes(Test::Negation, s) || Passes(Test::Sum, s) ||
            Passes(Test::Difference, s) || Passes(Test::Product, s) || Passes(Test::Div, s) ||
            Passes(Test::Mod, s) || Passes(Test::Quotient, s) || Passes(Test::Power, s) ||
            Passes(Test::CallTwo, s) || Passes(Test::CallOne, s))
            return {true, OperationToken::Variable, s, {}};
        if (const Outcome inside = Check(Test::Bracket, s); inside.ok)
            return {true, OperationToken::Variable, inside.left, {}};
        return {};
    }

    // ---- the operation list ----

    Term Classify(Span s) {
        Term term;
        if ((term.variable = Variable(s))) return term;
        if (const auto value = Constant(s)) {
            term.token = OperationToken::Constant;
            term.value = *value;
            return term;
        }
        Scratch scratch;
        for (const Test test : kClassification) {
            const Outcome outcome = Check(test, s, &scratch);
            if (!outcome.ok) continue;
            term.token = outcome.token;
            term.left = outcome.left;
            term.right = outcome.right;
            if (term.token == OperationToken::FunctionOne || term.token == OperationToken::FunctionTwo) {
                const Span name{s.b, Find('(', s.b, s.e)};
                term.routine = term.token == OperationToken::FunctionOne ? FindFunctionOne(View(name))
                                                                         : FindFunctionTwo(View(name));
            } else {
                term.routine = OperatorRoutine(term.token);
            }
            if (!term.routine) throw EParserInternalError();
            return term;
        }
        std::string message = "Error parsing expression:";
        if (!scratch.left && !scratch.right) {
            message += '\r';
            message += View(s);
        } else {
            message += '\r';
            message += scratch.left ? View(*scratch.left) : std::string_view(" ");
            message += '\r';
            message += scratch.right ? View(*scratch.right) : std::string_view(" ");
        }
        throw ESyntaxError(message);
    }

    CellRef NewCell(double value) {
        out_->Cells.push_back(value);
        return CellRef{nullptr, static_cast<int>(out_->Cells.size()) - 1};
    }

    // Depth first: the term, then its left operand with everything below it, then its right.
    CellRef Build(Span s, int depth) {
        const Term term = Classify(s);
        if (term.token == OperationToken::Variable) return CellRef{term.variable, -1};
        if (term.token == OperationToken::Constant) return NewCell(term.value);

        const int level = depth + 1;
        if (level > kLevels) throw ETooManyNestings();
        if (levelCount_[level] == kPositions) throw EExpressionTooComplex();
        const int record = static_cast<int>(records_.size());
        records_.push_back(Record{term.token, term.routine, {}, {}, {}});
        levels_[level][levelCount_[level]++] = record;
        const CellRef dest = NewCell(0);
        records_[record].dest = dest;
        const CellRef arg1 = Build(term.left, depth + 1);
        records_[record].arg1 = arg1;
        if (HasTwoOperands(term.token)) {
            const CellRef arg2 = Build(term.right, depth + 1);
            records_[record].arg2 = arg2;
        }
        return dest;
    }

    const double* Resolve(CellRef cell) const {
        if (cell.variable) return cell.variable;
        if (cell.index < 0) return &kNoOperand;
        return &out_->Cells[static_cast<std::size_t>(cell.index)];
    }

    void Link(CellRef result) {
        CompiledExpression& out = *out_;
        if (records_.empty()) {
            out.Result = Resolve(result);
            return;
        }
        if (levelCount_[1] != 1) throw EParserInternalError();
        out.Operations.reserve(records_.size());
        for (int level = kLevels; level >= 1; --level) {
            for (int position = 0; position < levelCount_[level]; ++position) {
                const Record& record = records_[static_cast<std::size_t>(levels_[level][position])];
                out.Operations.push_back(Operation{Resolve(record.arg1), Resolve(record.arg2),
                                                   &out.Cells[static_cast<std::size_t>(record.dest.index)],
                                                   record.routine, record.token});
            }
        }
        out.Result = out.Operations.back().Dest;
    }

    const VariableTable* variables_ = nullptr;
    NumberSyntax syntax_;
    CompiledExpression* out_ = nullptr;

    std::string text_;
    std::vector<int> balance_;  // "(" minus ")" before each position
    std::vector<int> nestingEnd_;
    std::vector<int> stack_;
    bool checkNesting_ = true;
    bool leadingMinus_ = false;  // the second reading
    Memo memo_;
    std::int64_t work_ = 0;
    int nesting_ = 0;

    std::vector<Record> records_;
    std::array<int, kLevels + 1> levelCount_{};
    std::array<std::array<int, kPositions>, kLevels + 1> levels_{};
};

ExpressionCompiler::ExpressionCompiler() : work_(std::make_unique<Work>()) {}
ExpressionCompiler::~ExpressionCompiler() = default;

void ExpressionCompiler::Compile(std::string_view text, const VariableTable& variables,
                                 NumberSyntax syntax, CompiledExpression& out) {
    work_->Compile(text, variables, syntax, out);
}

}  // namespace runner
