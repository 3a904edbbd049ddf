// The expression evaluator: grammar, operations, variables, errors and RND, as tables of
// {text, value or error}.
#include "runner/script/parser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace runner {
namespace {

using Tok = OperationToken;

// A parser with A=2, B=3, C=5, X=7, Y=2 and a declared XMODY=9.
class ParserTest : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so variables set in one test do not reach another.
    void SetUp() override {
        parser.SetVariable("A", 2);
        parser.SetVariable("B", 3);
        parser.SetVariable("C", 5);
        parser.SetVariable("X", 7);
        parser.SetVariable("Y", 2);
        // This makes XMODY ambiguous: as a name it is 9, as X MOD Y it is 7 MOD 2 = 1. The grammar
        // rows use both readings.
        parser.SetVariable("XMODY", 9);
    }

    // Compiles and runs in one go. A compilation error leaves through here, unless OnParserError
    // is set, and then the result is 0.
    double Evaluate(const std::string& text) {
        parser.SetExpression(text);
        return parser.Value();
    }

    TParser parser;
};

struct ValueRow {
    // The rule is there to label a failing row and takes no part in the check.
    const char* rule;
    const char* text;
    double value;
};

// Several rows tell two readings apart by their value. 3*5DIV2 is 3*(5 DIV 2) = 6, where working
// from the left would give 7. XMODY^2+1 is (7 MOD 4)+1 = 4, although XMODY is also a declared name
// worth 9. A+E+5 is 2+0, because E+5 is taken as one literal; a reading as separate terms would
// need a variable E, which the fixture does not declare.
TEST_F(ParserTest, EvaluatesTheGrammar) {
    const double pi = std::numbers::pi;
    for (const ValueRow& row : std::vector<ValueRow>{
             {"* binds tighter than +", "2+3*4", 14},
             {"DIV binds tighter than *", "3*5DIV2", 6},
             {"brackets group", "(3*5)DIV2", 7},
             {"MOD takes the dividend's sign", "7MOD-3", 1},
             {"MOD of a negative dividend", "-7MOD3", -1},
             {"DIV truncates toward zero", "7DIV-2", -3},
             {"DIV truncates its operands", "7.9DIV2.9", 3},
             {"- groups to the left", "10-4-3", 3},
             {"/ groups to the left", "100/10/5", 2},
             {"DIV and / chain to the left", "100DIV7/2", 7},
             {"+ after - on the left", "A-B+C", 4},
             {"integer power", "2^10", 1024},
             {"negative integer power", "2^-1", 0.5},
             {"power of zero", "A^0", 1},
             {"a leading minus applies to the whole power", "-2^2", -4},
             {"a leading minus before a variable's power", "-A^2", -4},
             {"a bracketed power may be raised again", "(A^B)^C", 32768},
             {"a signed literal after +", "A++5", 7},
             {"minus a negative literal", "A--5", 7},
             {"plus a negative literal", "A+-5", -3},
             {"times a negative literal", "A*-5", -10},
             {"times a bracketed negation", "A*(-B)", -6},
             {"a bracketed negation on the left", "(-A)-B", -5},
             {"a negated bracket", "-(A+B)", -5},
             {"a negated call", "-ABS(-3)", -3},
             {"a single variable", "A", 2},
             {"a single literal", "12345", 12345},
             {"redundant brackets", "((((A))))", 2},
             {"a bracketed sum", "((A+B))*C", 25},
             {"lower case", "a*b+c", 11},
             {"blanks at both ends", "  A+B  ", 5},
             {"PI", "PI", pi},
             {"-PI", "-PI", -pi},
             {"a negated -PI", "-(-PI)", pi},
             {"exponent", "1E3", 1000},
             {"signed exponent", "1.5E-1", 0.15},
             {"no integer digits", ".5", 0.5},
             {"no fraction digits", "5.", 5},
             {"a plus sign", "+3", 3},
             {"a lone point reads as 0", ".", 0},
             {"an exponent without mantissa reads as 0", "E5", 0},
             {"E with a signed exponent is such a literal, not E plus 5", "E+5", 0},
             {"...also as an operand", "A+E+5", 2},
             {"a literal too small for a Double", "1E-400", 0},
             {"MOD found inside a declared name: X MOD (Y^2)", "XMODY^2+1", 4},
             {"a declared name as a factor", "XMODY*2", 18},
             {"a declared name alone", "XMODY", 9},
             {"DIV between two names", "CDIVA", 2},
             {"21 terms: 20 levels", "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", 21},
             {"21 differences", "1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1-1", -19},
         }) {
        // The comparison is exact, so 1.5E-1 must give the same double as the literal 0.15 here.
        EXPECT_EQ(Evaluate(row.text), row.value) << row.rule << ": " << row.text;
    }
}

// A minus may stand before the first term of a difference; texts that compiled before keep
// their values, even where the second reading would group them otherwise.
TEST_F(ParserTest, ALeadingMinusWorksBeforeAnyTerm) {
    // The values tell the groupings apart. -A-B must be (-2)-3 = -5, while a minus over the whole
    // difference would give -(2-3) = 1. Likewise -A+B is 1, not -(2+3) = -5. A power is taken
    // before the minus, so -2^2-1 is -4-1 = -5.
    for (const ValueRow& row : std::vector<ValueRow>{
             {"two literals", "-5-3", -8},
             {"two variables", "-A-B", -5},
             {"three terms group to the left", "-A-B-C", -10},
             {"a product first", "-A*B-C", -11},
             {"a power first", "-2^2-1", -5},
             {"a call first", "-ABS(-3)-1", -4},
             {"a bracket first", "-(A)-B", -5},
             {"inside brackets", "(-A-B)*2", -10},
             {"a function's argument", "MAX(-A-B,1)", 1},
             {"followed by a sum", "-A-B+C", 0},
             {"minus a negative literal", "-5--3", -2},
             {"a variable's value written in", "-5-1", -6},
             // Unchanged: these compiled before.
             {"a negated bracket", "-(2)", -2},
             {"a negated sum", "-A+B", 1},
             {"a negated product", "-A*B", -6},
             {"a negated power", "-2^2", -4},
             {"a negative MOD", "-7MOD3", -1},
             {"a difference without a leading minus", "10-4-3", 3},
             {"E-5 is a literal 0 after *, as it always was", "-A*E-5", 0},
         }) {
        EXPECT_EQ(Evaluate(row.text), row.value) << row.rule << ": " << row.text;
    }
}

// Two kinds of row need a word. SIN and COS give 0 for arguments beyond 2^63, about 9.22E18, where
// the standard functions would return some other value. PH(1) works on pi/2, about 1.571: the
// nearest whole number is 2, the signed distance about -0.429, and 2 pi times that about -2.697.
TEST_F(ParserTest, EvaluatesTheFunctions) {
    const double pi = std::numbers::pi;
    for (const ValueRow& row : std::vector<ValueRow>{
             {"HEAV of 0", "HEAV(0)", 1},
             {"HEAV of a negative", "HEAV(-1)", 0},
             {"SIGN of 0", "SIGN(0)", 0},
             {"SIGN of a negative", "SIGN(-3)", -1},
             {"SIGN of a positive", "SIGN(0.5)", 1},
             {"ZERO of 5", "ZERO(5)", 1},
             {"ZERO of 0", "ZERO(0)", 0},
             {"MIN of equals", "MIN(2,2)", 2},
             {"MIN", "MIN(3,-1)", -1},
             {"MAX of a call", "MAX(SIN(0),1)", 1},
             {"MAX of MIN", "MAX(MIN(1,2),3)", 3},
             {"MAX of sums", "MAX(A+B,C-1)", 5},
             {"ABS", "ABS(-3)", 3},
             {"SQRT", "SQRT(16)", 4},
             {"EXP", "EXP(0)", 1},
             {"LN", "LN(1)", 0},
             {"SIN", "SIN(0)", 0},
             {"COS", "COS(0)", 1},
             {"TAN", "TAN(0)", 0},
             {"ARCTAN", "ARCTAN(1)", std::atan(1.0)},
             {"SINH", "SINH(0)", 0},
             {"COSH", "COSH(0)", 1},
             {"SIN beyond 2^63", "SIN(1E19)", 0},
             {"COS beyond 2^63", "COS(-1E19)", 0},
             {"PH of 0", "PH(0)", 0},
             {"PH: 2 pi times the distance from the nearest whole number", "PH(1)",
              2 * pi * (pi / 2 - 2)},
             {"a function of a bracketed sum", "SQRT((A+B)*C+11)", 6},
         }) {
        // Allows a few units in the last place, since several of these results are irrational.
        EXPECT_DOUBLE_EQ(Evaluate(row.text), row.value) << row.rule << ": " << row.text;
    }
}

TEST_F(ParserTest, ComputesPowersAsTheOperationsSay) {
    EXPECT_DOUBLE_EQ(Evaluate("2^0.5"), std::sqrt(2.0));
    EXPECT_EQ(Evaluate("10^-400"), 0);             // too small: 0 without an error
    // The smallest positive double. It cannot be had by inverting 2^1074, which is beyond the
    // Double range.
    EXPECT_EQ(Evaluate("2^-1074"), 0x1p-1074);      // a denormal value
    EXPECT_EQ(Evaluate("(-2)^3"), -8);
    EXPECT_EQ(Evaluate("(-2)^B"), -8);               // a whole variable exponent: integer power
    parser.SetVariable("D", 0.5);
    // The exponent is a variable with a fraction, so this is a real power: the square root of 4.
    EXPECT_DOUBLE_EQ(Evaluate("4^D"), 2);
    EXPECT_EQ(Evaluate("0^D"), 0);
    parser.SetVariable("D", 0);
    // With D now 0 this is 0 to the power 0, which counts as 1, whereas 0^0.5 above is 0.
    EXPECT_EQ(Evaluate("0^D"), 1);
}

// The token follows from how the exponent is written, not just from its value. A whole literal
// gets an integer power, and 2.0 counts as 2. The same 2 from the variable Y, from brackets or
// from SQRT(4) gives a RealPower, because it is not a plain literal.
TEST_F(ParserTest, MarksPowersByTheirExponent) {
    struct Row {
        const char* text;
        Tok token;
    };
    for (const Row& row : std::vector<Row>{
             {"X^2", Tok::Square}, {"X^2.0", Tok::Square}, {"X^3", Tok::Cube}, {"X^4", Tok::FourthPower},
             {"X^5", Tok::IntPower}, {"X^-2", Tok::IntPower}, {"X^0", Tok::IntPower},
             {"X^2.5", Tok::RealPower}, {"X^PI", Tok::RealPower}, {"X^Y", Tok::RealPower},
             {"X^(2)", Tok::RealPower}, {"X^SQRT(4)", Tok::RealPower},
         }) {
        // Nothing is evaluated here, as the tokens are ready once the text has compiled.
        parser.SetExpression(row.text);
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // compiled.
        ASSERT_FALSE(parser.OperationTokens().empty()) << row.text;
        EXPECT_EQ(static_cast<int>(parser.OperationTokens().back()), static_cast<int>(row.token)) << row.text;
    }
}

// Tokens come out level by level from the deepest, and from left to right within a level. In the
// last row the difference and the quotient lie on the third level, the product and the remainder
// on the second, and the sum is the root. The evaluation order of RND calls rests on the same
// rule.
TEST_F(ParserTest, RunsDeeperOperationsFirstAndTheRootLast) {
    struct Row {
        const char* text;
        std::vector<Tok> tokens;
    };
    for (const Row& row : std::vector<Row>{
             {"A", {Tok::Variable}},
             {"7", {Tok::Variable}},
             {"2+3*4", {Tok::Product, Tok::Sum}},
             {"(3*5)DIV2", {Tok::Product, Tok::IntQuotient}},
             {"-A^2", {Tok::Square, Tok::Negation}},
             {"MAX(SIN(0),1)", {Tok::FunctionOne, Tok::FunctionTwo}},
             {"(A-B)*(C/A)+B MOD2", {Tok::Difference, Tok::Quotient, Tok::Product, Tok::Remainder, Tok::Sum}},
         }) {
        // The last row has a blank before MOD, and a blank inside an expression is refused, so the
        // texts are stripped first.
        parser.SetExpression(TParser::StripBlanks(row.text));
        EXPECT_EQ(parser.OperationTokens(), row.tokens) << row.text;
    }
}

struct SyntaxRow {
    const char* rule;
    const char* text;
    // The parts of the failed split are separated by carriage returns. A split with one operand
    // has a single blank as its second part, and a text that could not be split appears alone.
    const char* message;
};

// The message names the innermost term that failed, not the whole text. For SIN(Q) the call itself
// is recognised and its argument Q is reported. For A^B^C the last split is A^B and C, and the
// left part would need brackets to be raised again.
TEST_F(ParserTest, NamesTheLastSplitOfATermThatFitsNoForm) {
    for (const SyntaxRow& row : std::vector<SyntaxRow>{
             {"an unknown name", "Q+1", "Error parsing expression:\rQ\r1"},
             {"powers do not chain", "A^B^C", "Error parsing expression:\rA^B\rC"},
             {"no negation on the right", "A*-B", "Error parsing expression:\rA\r-B"},
             {"no double minus", "--5", "Error parsing expression:\r-5\r "},
             {"a negation is no right side, after a leading minus too", "-A*-B", "Error parsing expression:\r-A\r-B"},
             {"the second + is no literal", "A++B", "Error parsing expression:\rA+\rB"},
             {"no split at all", "Q", "Error parsing expression:\rQ"},
             {"a decimal comma", "2,5", "Error parsing expression:\r2,5"},
             {"a word at the end", "ADIV", "Error parsing expression:\rADIV"},
             {"an operator at the end", "1+", "Error parsing expression:\r1+"},
             {"an operator first", "+5+A", "Error parsing expression:\r+5+A"},
             {"a bad argument", "SIN(Q)", "Error parsing expression:\rQ\r "},
             {"a bad second argument", "MAX(1,Q)", "Error parsing expression:\r1\rQ"},
             {"a missing argument", "MAX(1)", "Error parsing expression:\rMAX(1)"},
             {"brackets counted, not nested", ")1(", "Error parsing expression:\r)1("},
             {"an unknown function", "FOO(1)", "Error parsing expression:\rFOO(1)"},
             {"2E is no literal", "2E", "Error parsing expression:\r2E"},
         }) {
        try {
            parser.SetExpression(row.text);
            // Reached when nothing was thrown. The failure is recorded and the loop goes on to the
            // next row. An exception of another class is not caught below and ends the test.
            ADD_FAILURE() << row.rule << ": " << row.text << " compiled";
        } catch (const ESyntaxError& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.rule << ": " << row.text;
        }
    }
}

// The class name and message of what `action` raised ("" when nothing).
template <typename Action>
std::pair<std::string, std::string> Raised(Action action) {
    try {
        action();
    } catch (const ScriptError& error) {
        // typeid on the reference gives the class actually thrown, so a derived error does not
        // pass for its base, as it would with EXPECT_THROW.
        return {typeid(error).name(), error.what()};
    }
    // Both strings are empty, which matches no expected row.
    return {};
}

template <typename E>
std::string NameOf() {
    // Yields the same spelling as Raised, so the two can be compared as strings whatever the
    // compiler's naming scheme.
    return typeid(E).name();
}

TEST_F(ParserTest, RaisesTheCompilationErrors) {
    // Joins that many ones with plus signs. Sums group to the left, so each further term puts the
    // first one a level deeper: 22 terms have 21 operators and need 21 levels, one more than
    // allowed.
    auto sum = [](int terms) {
        std::string text = "1";
        for (int i = 1; i < terms; ++i) text += "+1";
        return text;
    };
    struct Row {
        const char* rule;
        // Owns its text, because sum(22) builds one at run time.
        std::string text;
        std::string type;
        const char* message;
    };
    for (const Row& row : std::vector<Row>{
             {"a blank inside", "A B", NameOf<EExpressionHasBlanks>(), "Expression has blanks"},
             {"a blank inside brackets", "(A )", NameOf<EExpressionHasBlanks>(), "Expression has blanks"},
             {"more ( than )", "(1", NameOf<EMissMatchingBracket>(), "Missing brackets in expression"},
             {"more ) than (", "1)", NameOf<EMissMatchingBracket>(), "Missing brackets in expression"},
             {"a sum of 22 terms opens a 21st depth", sum(22), NameOf<ETooManyNestings>(),
              "Expression contains too many nestings"},
             {"a literal beyond the Double range", "1E400", NameOf<EOverflow>(), "Floating point overflow"},
             {"a constant exponent that is no 32-bit integer", "2^1E10", NameOf<EInvalidOp>(),
              "Invalid floating point operation"},
         }) {
        // Value is not called, so each of these errors must come from compiling. That includes the
        // overflowing literal and the exponent 1E10, which is above 2147483647.
        const auto [type, message] = Raised([&] { parser.SetExpression(row.text); });
        EXPECT_EQ(type, row.type) << row.rule;
        EXPECT_EQ(message, row.message) << row.rule;
    }
}

TEST_F(ParserTest, FiltersOperatorsIntoTwentyLevelsOfFifty) {
    // Wraps the text in one more call per turn, so the number of calls is the number of levels.
    auto nested = [](int calls) {
        std::string text = "1";
        for (int i = 0; i < calls; ++i) text = "ABS(" + text + ")";
        return text;
    };
    EXPECT_EQ(Evaluate(nested(20)), 1);
    EXPECT_THROW(parser.SetExpression(nested(21)), ETooManyNestings);

    // A full tree of products six levels deep (63 of them) over 64 operands, `sums` of which
    // are the sums that fill the seventh level.
    auto wide = [](int sums) {
        std::vector<std::string> terms;
        // Both kinds of operand are worth 2, so the value of the tree does not depend on how many
        // are sums.
        for (int i = 0; i < 64; ++i) terms.push_back(i < sums ? "(1+1)" : "2");
        // Pairs neighbours until one term is left: 32+16+8+4+2+1 = 63 products. Reading terms[i +
        // 1] stays in range because 64 is a power of two, so the count is even on every pass.
        while (terms.size() > 1) {
            std::vector<std::string> next;
            for (std::size_t i = 0; i < terms.size(); i += 2) next.push_back("(" + terms[i] + "*" + terms[i + 1] + ")");
            terms = next;
        }
        return terms[0];
    };
    // The product of 64 twos is 2^64, which a double holds exactly.
    EXPECT_EQ(Evaluate(wide(50)), std::ldexp(1.0, 64));
    EXPECT_EQ(parser.OperationTokens().size(), 63u + 50u);
    // The 51st sum overfills the seventh level. The depth is still well under twenty, hence a
    // different error from the one for nesting.
    EXPECT_THROW(parser.SetExpression(wide(51)), EExpressionTooComplex);
}

struct EvaluationRow {
    const char* rule;
    const char* text;
    // A string, since it holds the class name made by NameOf.
    std::string type;
    const char* message;
};

// Each text compiles and fails when run. Division by zero has two classes: the floating point
// operations raise EZeroDivide, DIV and MOD raise EDivByZero. MOD truncates its operands first, so
// 0.5 becomes a divisor of 0.
TEST_F(ParserTest, RaisesTheClassLibrarysArithmeticErrors) {
    // Beyond the 32-bit range and large enough as an exponent to overflow 2^BIG.
    parser.SetVariable("BIG", 1E10);
    const std::string zeroDivide = NameOf<EZeroDivide>(), invalid = NameOf<EInvalidOp>(),
                      overflow = NameOf<EOverflow>(), divByZero = NameOf<EDivByZero>();
    for (const EvaluationRow& row : std::vector<EvaluationRow>{
             {"/ by 0", "1/0", zeroDivide, "Floating point division by zero"},
             {"LN of 0", "LN(0)", zeroDivide, "Floating point division by zero"},
             {"a negative integer power of 0", "0^-1", zeroDivide, "Floating point division by zero"},
             {"a negative real power of 0", "0^-0.5", zeroDivide, "Floating point division by zero"},
             {"LN of a negative", "LN(-1)", invalid, "Invalid floating point operation"},
             {"SQRT of a negative", "SQRT(-1)", invalid, "Invalid floating point operation"},
             {"0 / 0", "0/0", invalid, "Invalid floating point operation"},
             {"a negative base, a non-whole exponent", "(-8)^(1/3)", invalid, "Invalid floating point operation"},
             {"DIV of an operand beyond 32 bits", "1E10DIV1", invalid, "Invalid floating point operation"},
             {"MOD of an operand beyond 32 bits", "1MODBIG", invalid, "Invalid floating point operation"},
             {"PH beyond 32 bits", "PH(2E9)", invalid, "Invalid floating point operation"},
             {"a negative base, an exponent beyond 32 bits", "(-2)^BIG", invalid, "Invalid floating point operation"},
             {"EXP of 1000", "EXP(1000)", overflow, "Floating point overflow"},
             {"a product beyond the Double range", "1E300*1E300", overflow, "Floating point overflow"},
             {"an integer power beyond it", "10^400", overflow, "Floating point overflow"},
             {"a real power beyond it", "2^BIG", overflow, "Floating point overflow"},
             {"SINH beyond it", "SINH(1000)", overflow, "Floating point overflow"},
             {"a square beyond it", "1E200^2", overflow, "Floating point overflow"},
             {"DIV by 0", "5DIV0", divByZero, "Division by zero"},
             {"MOD by a divisor that truncates to 0", "5MOD0.5", divByZero, "Division by zero"},
             {"a failing operation anywhere fails the whole", "MAX(1,1/0)", zeroDivide,
              "Floating point division by zero"},
         }) {
        // Even 1/0, made of constants, must not be worked out while compiling. A throw here ends
        // the test, as the rows after it would say little.
        ASSERT_NO_THROW(parser.SetExpression(row.text)) << row.rule;
        const auto [type, message] = Raised([&] { parser.Value(); });
        EXPECT_EQ(type, row.type) << row.rule << ": " << row.text;
        EXPECT_EQ(message, row.message) << row.rule << ": " << row.text;
    }
}

// Near DBL_MAX adjacent doubles are 2^971 apart. Adding H, 2^969, is a quarter of that and rounds
// back to DBL_MAX. H*2 is 2^970, exactly half, and the tie goes to the even neighbour, 2^1024,
// which is out of range. An overflow check made before rounding would refuse the first sum
// wrongly.
TEST_F(ParserTest, OverflowsOnlyWhenTheRoundedResultLeavesTheDoubleRange) {
    parser.SetVariable("M", DBL_MAX);
    parser.SetVariable("H", 0x1p969);  // a quarter of DBL_MAX's last step: rounds away
    EXPECT_EQ(Evaluate("M*1"), DBL_MAX);
    EXPECT_EQ(Evaluate("M+H"), DBL_MAX);
    // The same holds at the negative end of the range.
    EXPECT_EQ(Evaluate("(-M)-H"), -DBL_MAX);
    parser.SetExpression("M+M");
    EXPECT_THROW(parser.Value(), EOverflow);
    parser.SetExpression("M+H*2");  // half a step rounds to even, which is infinity
    EXPECT_THROW(parser.Value(), EOverflow);
}

TEST_F(ParserTest, IntegerOperationsTakeTheWholeThirtyTwoBitRange) {
    // The quotient 2147483648 does not fit a signed 32-bit integer, and dividing two such ints in
    // C++ would overflow, so a wider type is needed. The minus must also belong to the literal:
    // 2147483648 without it is out of range, as the last check shows.
    EXPECT_EQ(Evaluate("-2147483648DIV-1"), 2147483648.0);
    EXPECT_EQ(Evaluate("-2147483648MOD-1"), 0);
    // The range applies after truncation: 2147483647.9 becomes 2147483647 and passes.
    EXPECT_EQ(Evaluate("2147483647.9DIV1"), 2147483647);
    EXPECT_EQ(Evaluate("-2147483648.9DIV1"), -2147483648.0);
    parser.SetExpression("2147483648DIV1");
    EXPECT_THROW(parser.Value(), EInvalidOp);
}

TEST_F(ParserTest, ArithmeticErrorsShareTheRunnersBase) {
    parser.SetExpression("1/0");
    try {
        parser.Value();
        FAIL();
    } catch (const EMathError& error) {
        // Binding this reference already requires EMathError to derive from ScriptError. The
        // message must then be readable through the base.
        const ScriptError& base = error;
        EXPECT_STREQ(base.what(), "Floating point division by zero");
    }
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((std::is_base_of_v<EIntError, EDivByZero>));
    EXPECT_TRUE((std::is_base_of_v<ScriptError, EIntError>));
    EXPECT_TRUE((std::is_base_of_v<ScriptError, EMathParserError>));
    // EBadName belongs to the parser's errors although SetVariable raises it and no text is
    // compiled.
    EXPECT_TRUE((std::is_base_of_v<EMathParserError, EBadName>));
}

// With a handler set, SetExpression returns normally after a failure and leaves nothing compiled,
// so Value gives 0. The handler sees three different classes here: a syntax error, an overflow
// while reading a literal, and a blank.
TEST_F(ParserTest, HandsCompilationErrorsToOnParserError) {
    std::vector<std::string> seen;
    parser.OnParserError = [&](TParser& sender, const ScriptError& error) {
        EXPECT_EQ(&sender, &parser);
        seen.push_back(error.what());
    };
    EXPECT_EQ(Evaluate("Q+1"), 0);
    EXPECT_EQ(Evaluate("1E400"), 0);
    EXPECT_EQ(Evaluate("A B"), 0);
    EXPECT_TRUE(parser.OperationTokens().empty());
    // Stops before the elements are read if a call is absent.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Error parsing expression:\rQ\r1");
    EXPECT_EQ(seen[1], "Floating point overflow");
    EXPECT_EQ(seen[2], "Expression has blanks");

    // The runner's handler writes one log line with the message between double quotes.
    parser.OnParserError = [&](TParser&, const ScriptError& error) { seen.push_back(NumbersParserErrorLine(error)); };
    // The handler now installed has replaced the first one, so this failure adds one formatted
    // line to seen.
    parser.SetExpression("Q+1");
    EXPECT_EQ(seen.back(), "   ---> Math parsing error: \"Error parsing expression:\rQ\r1\"");

    // Evaluation errors and bad names are not compilation errors.
    seen.clear();
    parser.SetExpression("1/0");
    // Thrown to the caller although a handler is set.
    EXPECT_THROW(parser.Value(), EZeroDivide);
    EXPECT_THROW(parser.SetVariable("1ST", 0), EBadName);
    EXPECT_TRUE(seen.empty());

    // An empty text compiles to nothing, without an error.
    EXPECT_EQ(Evaluate(""), 0);
    EXPECT_TRUE(seen.empty());
}

// The first expression compiles to 3, so the 0 after the failure proves that the old program was
// dropped and is not run again.
TEST_F(ParserTest, AFailedCompilationLeavesNothingToRun) {
    EXPECT_EQ(Evaluate("A+1"), 3);
    EXPECT_THROW(parser.SetExpression("Q+1"), ESyntaxError);
    EXPECT_EQ(parser.Value(), 0);
    EXPECT_EQ(parser.Expression(), "Q+1");
    parser.SetVariable("Q", 4);
    // Setting a text equal to the current one must compile it anew, because the variables it names
    // may have changed since.
    EXPECT_EQ(Evaluate("Q+1"), 5);  // the same text compiles again
}

TEST_F(ParserTest, KeepsVariablesByUppercaseName) {
    parser.SetVariable("count", 5);
    EXPECT_EQ(parser.GetVariable("COUNT"), 5);
    EXPECT_EQ(parser.GetVariable("Count"), 5);
    // Reading an unknown name gives 0 and raises nothing.
    EXPECT_EQ(parser.GetVariable("nosuch"), 0);
    EXPECT_EQ(parser.GetVariable("t"), 0);  // a built-in
    // An underscore may come first, and digits may follow.
    parser.SetVariable("_total_2", 1.5);
    EXPECT_EQ(Evaluate("_TOTAL_2*2"), 3);
    EXPECT_EQ(parser.Expression(), "_TOTAL_2*2");
    parser.SetExpression("count*2");
    EXPECT_EQ(parser.Expression(), "count*2");  // as set, not uppercased
}

TEST_F(ParserTest, RefusesNamesThatAreNoIdentifiers) {
    // In turn: a leading digit, a blank, no characters, an operator, a point, and two bytes
    // outside ASCII.
    for (const char* name : {"1ST", "a b", "", "A-B", "X.Y", "\xc3\xa4"}) {
        try {
            parser.SetVariable(name, 0);
            ADD_FAILURE() << name;
        } catch (const EBadName& error) {
            // The message is the name in uppercase. Just the letters a to z are converted, so "a
            // b" becomes "A B" and the two non-ASCII bytes stay as they are.
            std::string upper = name;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            EXPECT_EQ(std::string(error.what()), upper);
        }
    }
}

TEST_F(ParserTest, CompiledExpressionsReadVariablesWhenRun) {
    // N has to exist before the next line, because an unknown name is a syntax error.
    parser.SetVariable("N", 0);
    parser.SetExpression("N*2+1");
    EXPECT_EQ(parser.Value(), 1);
    parser.SetVariable("N", 4);
    // No recompilation is needed: the program reads N again, 4*2+1 = 9.
    EXPECT_EQ(parser.Value(), 9);
    // The lowercase name reaches the same variable, so the program now gives 10*2+1 = 21.
    parser.SetVariable("n", 10);
    EXPECT_EQ(parser.Value(), 21);
    parser.FreeExpression();
    // With the program freed, Value returns 0 and does not throw.
    EXPECT_EQ(parser.Value(), 0);
}

TEST_F(ParserTest, AVariableComesBeforeAConstant) {
    EXPECT_DOUBLE_EQ(Evaluate("PI"), std::numbers::pi);
    // From here on the name means the variable, and PI*2 is 3*2.
    parser.SetVariable("PI", 3);
    EXPECT_EQ(Evaluate("PI*2"), 6);
}

// The expression goes together with the variables it would read. Afterwards the cleared names read
// as 0 through GetVariable, while using one in an expression is a syntax error until it is set
// again.
TEST_F(ParserTest, ClearVariablesDropsEveryNameAndTheExpression) {
    parser.SetExpression("A+XMODY");
    parser.ClearVariables();
    EXPECT_EQ(parser.Expression(), "");
    EXPECT_EQ(parser.Value(), 0);
    EXPECT_EQ(parser.GetVariable("A"), 0);
    EXPECT_EQ(parser.GetVariable("XMODY"), 0);
    EXPECT_THROW(parser.SetExpression("A"), ESyntaxError);
    parser.SetVariable("A", 4);  // the built-in cell comes back
    EXPECT_EQ(Evaluate("A*A"), 16);
}

TEST_F(ParserTest, TheRunnersLetLine) {
    // NUMVARIABLE N; LET N = 3 * 5 DIV 2
    parser.SetVariable("N", 0);
    // Blanks inside are refused by SetExpression, so the line is stripped to 3*5DIV2 first. DIV
    // binds tighter, which makes it 3*2 = 6.
    parser.SetExpression(TParser::StripBlanks("3 * 5 DIV 2"));
    parser.SetVariable("N", parser.Value());
    EXPECT_EQ(parser.GetVariable("N"), 6);
    // Spaces go wherever they stand, but the tab stays.
    EXPECT_EQ(TParser::StripBlanks(" a  b\tc "), "ab\tc");
}

TEST(TParserRnd, DrawsTheSameSequenceInEveryRun) {
    // state := state * 134775813 + 1 (mod 2^32), r := state / 2^32, from state 0.
    std::uint32_t state = 0;
    std::vector<double> expected;
    for (int i = 0; i < 5; ++i) {
        // Unsigned 32-bit arithmetic wraps, which gives the modulus without a separate step.
        state = state * 134775813u + 1u;
        // The argument is truncated first, 10.9 to 10. The first state is 1, so the first value is
        // 10/2^32.
        expected.push_back(std::trunc(10.9) * (state / 4294967296.0));
    }
    // A new parser starts again from seed 0, so the second run must repeat the first.
    for (int run = 0; run < 2; ++run) {
        TParser parser;
        parser.SetExpression("RND(10.9)");
        // Each call of Value draws one new number from the same compiled expression.
        for (double value : expected) EXPECT_EQ(parser.Value(), value);
        // Equality after five values shows that one evaluation advances the generator exactly
        // once.
        EXPECT_EQ(parser.RandSeed, state);
    }
    TParser parser;
    parser.SetExpression("RND(10)");
    EXPECT_EQ(parser.Value(), 10 / 4294967296.0);
    // The second draw has state 1*134775813+1 = 134775814, and ten times its fraction of 2^32 is
    // about 0.3138.
    EXPECT_DOUBLE_EQ(parser.Value(), 0.31379939522594213);
}

TEST(TParserRnd, DrawsDeeperCallsFirstThenLeftToRight) {
    TParser parser;
    // The factor 1 does not change the value. It is there to push RND(1) down a level.
    parser.SetExpression("RND(1000)-(RND(1)*1)");  // RND(1) is one level deeper
    const double first = 1 / 4294967296.0;
    const double second = 134775814 / 4294967296.0;
    // RND(1) takes the first draw and RND(1000) the second, giving about 31.38. Drawing from left
    // to right would give about -0.031.
    EXPECT_DOUBLE_EQ(parser.Value(), 1000 * second - first);
}

TEST(TParserNumberFormat, ReadsTheLocalesSeparatorOnlyWhenAsked) {
    TParser parser;
    parser.DotNumberFormat = false;
    parser.DecimalSeparator = ',';
    parser.SetExpression("2,5*2");
    EXPECT_EQ(parser.Value(), 5);
    // The point is no longer accepted once the locale's separator is in use.
    EXPECT_THROW(parser.SetExpression("2.5"), ESyntaxError);
    // The comma still separates arguments: this is the larger of 2 and 5, not a call with the
    // single number 2,5.
    parser.SetExpression("MAX(2,5)");
    EXPECT_EQ(parser.Value(), 5);
    // In the point format a lone point reads as 0. Here it is not a number at all.
    EXPECT_THROW(parser.SetExpression("."), ESyntaxError);
    // DecimalSeparator is still a comma, but it has no effect while this is true.
    parser.DotNumberFormat = true;
    parser.SetExpression("2.5*2");
    EXPECT_EQ(parser.Value(), 5);
}

}  // namespace
}  // namespace runner
