// Numbers as text: the literals of expressions and the general 15-digit format of "%%" + name
// + "%%", neither of which may depend on the process's locale.
#include "runner/script/arithmetic_errors.h"
#include "runner/script/number_format.h"
#include "runner/script/number_literal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace runner {
namespace {

// Checks the two directions between Double values and text. FloatToStr writes up to 15 significant
// digits, in fixed or scientific form, and ScanNumberLiteral reads a text as a number, gives no
// value when it is no literal, or raises EOverflow. ScanNumberLiteral has two forms, chosen by its
// second argument: the dot form, and one that takes the separator passed to it. The last test
// changes the locale of the whole process and must put it back.
TEST(FloatToStr, WritesFifteenSignificantDigitsInGeneralFormat) {
    struct Row {
        const char* rule;
        double value;
        const char* text;
    };
    // Rounding comes before the choice of the form: 999999999999999.9 rounds to 10^15 at 15 digits
    // and so is written "1E15", while 999999999999999 stays fixed. At the small end 0.0001 is
    // still fixed and 0.00001 is not. The exponent has no plus sign and no leading zeros.
    for (const Row& row : std::vector<Row>{
             {"zero", 0, "0"},
             {"negative zero", -0.0, "0"},
             {"a whole number", 3, "3"},
             {"a fraction", 2.5, "2.5"},
             {"a negative fraction", -2.5, "-2.5"},
             {"trailing zeros dropped", 100, "100"},
             {"pi rounded to 15 digits", std::numbers::pi, "3.14159265358979"},
             {"0.1 + 0.2 rounds to 0.3", 0.1 + 0.2, "0.3"},
             {"a third", 1.0 / 3, "0.333333333333333"},
             {"two thirds round up", 2.0 / 3, "0.666666666666667"},
             {"fifteen digits stay fixed", 999999999999999, "999999999999999"},
             {"10^15 is scientific", 1E15, "1E15"},
             {"rounding up to 10^15 makes it scientific", 999999999999999.9, "1E15"},
             {"a large number", 123456789012345678.0, "1.23456789012346E17"},
             {"0.0001 is fixed", 0.0001, "0.0001"},
             {"digits after 0.000", 0.00012345, "0.00012345"},
             {"0.00001 is scientific", 1E-5, "1E-5"},
             {"a negative exponent", 1.5E-7, "1.5E-7"},
             {"a negative value with a negative exponent", -1.5E-300, "-1.5E-300"},
             {"the largest Double", DBL_MAX, "1.79769313486232E308"},
             {"the smallest denormal", 0x1p-1074, "4.94065645841247E-324"},
             {"a fraction with seven digits before the point", 1234567.5, "1234567.5"},
         }) {
        EXPECT_EQ(FloatToStr(row.value), row.text) << row.rule;
    }
}

TEST(FloatToStr, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FloatToStr(123.456, ','), "123,456");
    EXPECT_EQ(FloatToStr(0.001, ','), "0,001");
    // The separator replaces the point in the scientific form as well.
    EXPECT_EQ(FloatToStr(1.5E20, ','), "1,5E20");
}

TEST(FloatToStr, NamesValuesThatAreNoNumbers) {
    // These names do not read back: ScanNumberLiteral gives no value for "INF" and "NAN".
    EXPECT_EQ(FloatToStr(NAN), "NAN");
    EXPECT_EQ(FloatToStr(INFINITY), "INF");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

TEST(ScanNumberLiteral, AcceptsTheDotFormOnly) {
    struct Row {
        const char* text;
        std::optional<double> value;
    };
    // An empty optional means "no literal", which differs from the value 0. Missing digits before
    // the exponent count as 0, so "E5", "." and even "" are 0, but an "E" needs digits after it.
    // The range is judged on the whole value: "0.001E310" is 1E307 although its exponent alone is
    // too large, and "1E-400" becomes 0 without an error.
    for (const Row& row : std::vector<Row>{
             {"1", 1}, {"+1", 1}, {"-1", -1}, {"1.5", 1.5}, {".5", 0.5}, {"5.", 5}, {"007", 7},
             {"1E5", 1E5}, {"1E+5", 1E5}, {"1E-5", 1E-5}, {"-2.5E2", -250},
             {"E5", 0}, {".", 0}, {"-", 0}, {"+", 0}, {".E-3", 0}, {"", 0},
             {"123456789012345678901234567890", 123456789012345678901234567890.0},
             {"0.001E310", 1E307}, {"1E-400", 0}, {"1000E-323", 1E-320},
             {"1E", std::nullopt}, {"1E+", std::nullopt}, {"1e5", std::nullopt}, {"1,5", std::nullopt},
             {"1.5.5", std::nullopt}, {"1E5.5", std::nullopt}, {"--1", std::nullopt}, {" 1", std::nullopt},
             {"1 ", std::nullopt}, {"PI", std::nullopt}, {"0X10", std::nullopt}, {"INF", std::nullopt},
             {"NAN", std::nullopt}, {"1(", std::nullopt},
         }) {
        // The separator passed here is a comma, yet "1,5" is refused: with true, only the point
        // counts.
        EXPECT_EQ(ScanNumberLiteral(row.text, true, ','), row.value) << row.text;
    }
}

TEST(ScanNumberLiteral, RaisesForValuesBeyondTheDoubleRange) {
    // "99999999E301" is about 1E309, above the largest Double of about 1.8E308. The exponent with
    // twenty nines does not fit a 64-bit integer and must still end as an overflow.
    for (const char* text : {"1E400", "-1E309", "1E99999999999999999999", "99999999E301"})
        EXPECT_THROW(ScanNumberLiteral(text, true, '.'), EOverflow) << text;
    // Zero digits give 0 whatever the exponent, and a huge negative exponent gives 0 instead of
    // raising.
    EXPECT_EQ(ScanNumberLiteral("0E99999", true, '.'), 0.0);
    EXPECT_EQ(ScanNumberLiteral("0.0000000001E-99999999999999999999", true, '.'), 0.0);
}

TEST(ScanNumberLiteral, TakesTheLocalesSeparatorWhenAsked) {
    struct Row {
        const char* text;
        std::optional<double> value;
    };
    // This form also takes a small "e", and it refuses ",", "E5" and "", where the dot form gives
    // 0 for a lone point, "E5" and "".
    for (const Row& row : std::vector<Row>{
             {"2,5", 2.5}, {",5", 0.5}, {"5,", 5}, {"-2,5e1", -25}, {"1E3", 1000},
             {"2.5", std::nullopt}, {",", std::nullopt}, {"E5", std::nullopt}, {"", std::nullopt},
         }) {
        EXPECT_EQ(ScanNumberLiteral(row.text, false, ','), row.value) << row.text;
    }
}

// The C locale of the process may be changed by a library; literals and texts stay the same.
TEST(NumberText, IgnoresTheProcesssLocale) {
    const char* changed = nullptr;
    // setlocale returns null for a locale that is not installed, so the loop stops at the first
    // one that is. The German and French ones write a decimal comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"})
        if ((changed = std::setlocale(LC_ALL, name))) break;
    if (!changed) GTEST_SKIP() << "no other locale installed";
    EXPECT_EQ(ScanNumberLiteral("2.5", true, '.'), 2.5);
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    EXPECT_EQ(FloatToStr(1.5E-7), "1.5E-7");
    // The locale belongs to the process, so later tests would inherit it. The checks above are
    // EXPECT and not ASSERT, which would return before this line.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace runner
