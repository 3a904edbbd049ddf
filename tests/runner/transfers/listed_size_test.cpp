// Size texts of listing entries.
#include "runner/transfers/listed_size.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

struct SizeRow {
    const char* rule;
    std::string text;
    // No value means that the text is no size, which keeps it apart from a real size of 0.
    std::optional<std::int64_t> size;
};

// 9223372036854775807 is 2^63 - 1; one more must give no value, not a wrapped or clipped number.
// Blanks are dropped only at the ends, so "  12 " is 12 but "1 000" is nothing.
TEST(ParseListedSize, TakesDecimalIntegersOnly) {
    const std::vector<SizeRow> rows = {
        {"digits", "2048", 2048},
        {"zero", "0", 0},
        {"beyond 32 bits", "5000000000", 5000000000LL},
        {"the largest 64-bit value", "9223372036854775807", INT64_C(9223372036854775807)},
        {"beyond 64 bits", "9223372036854775808", std::nullopt},
        {"blanks around", "  12 ", 12},
        {"a plus sign", "+12", 12},
        {"a minus sign", "-1", -1},
        {"an expression is not evaluated", "1+1", std::nullopt},
        {"a function is not called", "SQRT(4)", std::nullopt},
        {"hex is not decimal", "$10", std::nullopt},
        {"a blank inside", "1 000", std::nullopt},
        {"words", "<DIR>", std::nullopt},
        {"empty", "", std::nullopt},
        {"a decimal point", "1.5", std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(ParseListedSize(row.text), row.size) << row.rule;
}

}  // namespace
}  // namespace runner
