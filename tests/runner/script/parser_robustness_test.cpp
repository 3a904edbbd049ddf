// The evaluator against generated expressions: random trees checked against a direct
// evaluation, blanks injected at random, random texts and pathological ones that must end
// quickly with one of the language's own errors.
#include "runner/script/parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace runner {
namespace {

// A random fully bracketed expression over small whole numbers and the variables A=3, B=-2,
// with its value computed directly. Products of such numbers stay exact.
struct Generated {
    std::string text;
    double value;
};

// A leaf is drawn at depth 0, or in two of ten draws above it. The rest build one operator over
// two subtrees. Depth 4 is as far as exact values go: with operands up to 9 the fastest growth is
// m+m*m, giving 90, 8190, 67084290 and then about 4.5E15, still below 2^53 (about 9.0E15). A fifth
// level could pass that and make the exact comparison in the tests meaningless.
Generated Generate(std::mt19937& random, int depth) {
    std::uniform_int_distribution<int> pick(0, 9);
    if (depth == 0 || pick(random) < 2) {
        switch (pick(random) % 4) {
            case 0: return {"A", 3};
            case 1: return {"B", -2};
            default: {
                const int n = pick(random);
                return {std::to_string(n), static_cast<double>(n)};
            }
        }
    }
    // Two separate statements fix the order of the draws, so both subtrees are repeatable for a
    // given seed. Cases that use one operand still draw r.
    const Generated l = Generate(random, depth - 1);
    const Generated r = Generate(random, depth - 1);
    switch (pick(random)) {
        case 0: return {"(" + l.text + "+" + r.text + ")", l.value + r.value};
        case 1: return {"(" + l.text + "-" + r.text + ")", l.value - r.value};
        case 2: return {"(" + l.text + "*" + r.text + ")", l.value * r.value};
        case 3: return {"MAX(" + l.text + "," + r.text + ")", std::max(l.value, r.value)};
        case 4: return {"MIN(" + l.text + "," + r.text + ")", std::min(l.value, r.value)};
        case 5: return {"(-(" + l.text + "))", -l.value};  // never a bare right operand
        case 6: return {"ABS(" + l.text + ")", std::fabs(l.value)};
        case 7: return {"(" + l.text + ")^2", l.value * l.value};
        // The product stays unbracketed inside the sum, which tests precedence.
        case 8: return {"(" + l.text + "+" + r.text + "*" + l.text + ")", l.value + r.value * l.value};
        // Left grouping makes this -r: with l=3 and r=5 it is -5, while grouping to the right
        // would give 3-(5-3) = 1.
        default: return {"(" + l.text + "-" + r.text + "-" + l.text + ")", l.value - r.value - l.value};
    }
}

TEST(ParserRobustness, RandomTreesEvaluateLikeTheirDirectValue) {
    std::mt19937 random(20240611);
    TParser parser;
    // These two values must match the constants in the leaves of Generate.
    parser.SetVariable("A", 3);
    parser.SetVariable("B", -2);
    for (int i = 0; i < 2000; ++i) {
        const Generated expression = Generate(random, 4);
        parser.SetExpression(expression.text);
        EXPECT_EQ(parser.Value(), expression.value) << expression.text;
    }
}

TEST(ParserRobustness, BlanksInsideAreRefusedAndBlanksOutsideIgnored) {
    std::mt19937 random(7);
    TParser parser;
    parser.SetVariable("A", 3);
    parser.SetVariable("B", -2);
    for (int i = 0; i < 500; ++i) {
        const Generated expression = Generate(random, 3);
        std::string text = expression.text;
        // The range includes text.size(), so the blank may also land after the last character.
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        text.insert(at, " ");
        // The length compared is that of the original text, since text itself has grown by one.
        if (at == 0 || at == expression.text.size()) {
            parser.SetExpression(text);
            EXPECT_EQ(parser.Value(), expression.value) << text;
        } else {
            EXPECT_THROW(parser.SetExpression(text), EExpressionHasBlanks) << text;
        }
        // The text is kept exactly as set, outer blanks included, even when its compilation was
        // refused.
        EXPECT_EQ(parser.Expression(), text);
    }
}

TEST(ParserRobustness, RandomTextsRaiseOnlyTheLanguagesErrors) {
    // The letters can spell PI, DIV, MOD, SIN, ABS and the variable AB, so some of the random
    // texts get past the first name.
    const std::string alphabet = "0123456789.E+-*/^(),ABXYPIDVMOSNQ_ ";
    std::mt19937 random(99);
    TParser parser;
    parser.SetVariable("AB", 2);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(1, 24)(random);
        for (int k = 0; k < length; ++k)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        // ScriptError is the base of compilation and evaluation errors alike. Another exception
        // type leaves the loop and fails the test.
        try {
            parser.SetExpression(text);
            const double value = parser.Value();
            // Infinity and NaN must surface as errors and not as values.
            EXPECT_TRUE(std::isfinite(value)) << text;
        } catch (const ScriptError&) {
        }
    }
}

// Texts that a literal reading of the rules would take exponential time or deep recursion on.
TEST(ParserRobustness, PathologicalTextsEndQuicklyWithTheLanguagesErrors) {
    // Puts count-1 separators between count parts, so repeat("1", "-", 3) is 1-1-1.
    auto repeat = [](const std::string& part, const std::string& separator, int count) {
        std::string text = part;
        for (int i = 1; i < count; ++i) text += separator + part;
        return text;
    };
    // Each text has to be refused, not merely finish. The chains are far longer than the 21 terms
    // that still compile.
    const std::vector<std::string> texts = {
        repeat("1", "-", 60),                                   // backtracking over every "-"
        repeat("1", "-", 3000),
        repeat("1", "/", 3000),
        repeat("(1-1)", "-", 2000),
        repeat("1-1*1/1", "-", 500),
        repeat("1", "--", 2000),
        repeat("1", "-", 1500) + "-Q",
        "-" + repeat("1", "-", 3000),                           // read twice: with a leading minus
        "-" + repeat("A", "-", 1500) + "-Q",
        std::string(600, '(') + "A" + std::string(600, ')'),    // deeper than the guard
        std::string(200000, '(') + "A" + std::string(200000, ')'),
        repeat("SIN(", "", 3000) + "1" + std::string(3000, ')'),
        repeat("MAX(1,", "", 2000) + "1" + std::string(2000, ')'),
        "MAX(" + repeat("1", ",", 5000) + ")",
        std::string(100000, 'A') + "+1",
    };
    TParser parser;
    for (const std::string& text : texts) {
        // A steady clock cannot jump when the system time is set.
        const auto start = std::chrono::steady_clock::now();
        // The longest text has 400001 characters, so a failure prints its first 40.
        EXPECT_THROW(parser.SetExpression(text), EMathParserError) << text.substr(0, 40);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 5.0) << text.substr(0, 40);
    }
    // Nesting within the guard still compiles.
    parser.SetVariable("A", 4);
    // Brackets alone hold no operation, so 400 of them do not count against the limit on operator
    // levels. The same parser must still work after all the refusals above.
    parser.SetExpression(std::string(400, '(') + "A" + std::string(400, ')'));
    EXPECT_EQ(parser.Value(), 4);
    // 1 minus twenty ones is -19.
    parser.SetExpression(repeat("1", "-", 21));
    EXPECT_EQ(parser.Value(), -19);
}

}  // namespace
}  // namespace runner
