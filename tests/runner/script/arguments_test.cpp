// How command bodies take their argument text apart.
#include "runner/script/arguments.h"

#include "runner/script/marked_line_builder.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Table tests for cutting a command's argument text in three ways: into a first and second
// argument, into a full list, or into one value without its quotes. Each row names the rule it
// proves, and the loops print that name when an expectation fails. The first three tests pass
// plain strings, where quotes and blanks in the text act as syntax. The last one passes pieces
// marked with an Origin, where quotes and blanks marked Name or Path are ordinary characters and
// only those marked Script quote or separate.
struct SplitRow {
    const char* rule;
    std::string text, first, second;
};

TEST(SplitArguments, FollowsTheQuoteAndBlankRules) {
    // An opening quote without its partner still uses up the first argument. From "abc def with
    // only the leading quote, the first is empty, the second is abc, and def is dropped as text
    // after the second.
    const std::vector<SplitRow> rows = {
        {"empty text gives two empty arguments", "", "", ""},
        {"blanks only count as empty", "   ", "", ""},
        {"unquoted pair splits at the first blank", "a b", "a", "b"},
        {"text after the second argument is ignored", "a b c", "a", "b"},
        {"runs of blanks between arguments", "a    b", "a", "b"},
        {"two quoted arguments keep their blanks", "\"a b\" \"c d\"", "a b", "c d"},
        {"quoted first, unquoted second", "\"a b\" c", "a b", "c"},
        {"unquoted first ends at its blank even with quotes around", "a \"b c\"", "a", "b c"},
        {"a quote inside an unquoted argument stays", "a\"b c", "a\"b", "c"},
        {"quoted first without its closing quote is empty", "\"abc def", "", "abc"},
        {"pairs of single quotes become a double quote", "it''s x''y", "it\"s", "x\"y"},
        {"quoted argument is trimmed inside", "\" a \" b", "a", "b"},
        {"single argument", "  only  ", "only", ""},
    };
    for (const auto& row : rows) {
        auto [first, second] = SplitArguments(row.text);
        EXPECT_EQ(first, row.first) << row.rule;
        EXPECT_EQ(second, row.second) << row.rule;
    }
}

struct ListRow {
    const char* rule;
    std::string text;
    std::vector<std::string> list;
};

// Real arguments start at index 1, so a text with none still gives a list of one. An unclosed
// quote adds an empty item of its own, which moves the following arguments up by one.
TEST(SplitArgumentList, HasAnEmptyItemZeroAndTakesEveryArgument) {
    const std::vector<ListRow> rows = {
        {"empty text gives only item 0", "", {""}},
        {"unquoted words", "a b c", {"", "a", "b", "c"}},
        {"quoted and unquoted mixed", "\"a b\" c \"d e\"", {"", "a b", "c", "d e"}},
        {"unclosed quote gives an empty item, then the rest", "\"abc", {"", "", "abc"}},
        {"pairs of single quotes", "''a'' b", {"", "\"a\"", "b"}},
    };
    for (const auto& row : rows) EXPECT_EQ(SplitArgumentList(row.text), row.list) << row.rule;
}

struct UnquoteRow {
    const char* rule;
    std::string text, argument, value;
};

// Blanks are trimmed outside the quotes only, unlike SplitArguments, which also trims inside them.
// A lone quote separates the two functions: one character cannot be a pair, so UnquoteValue keeps
// it while UnquoteArgument returns an empty text.
TEST(Unquote, ArgumentDropsEitherQuoteValueOnlyAPair) {
    const std::vector<UnquoteRow> rows = {
        {"both quotes", "  \"abc\"  ", "abc", "abc"},
        {"leading quote only", "\"abc", "abc", "\"abc"},
        {"trailing quote only", "abc\"", "abc", "abc\""},
        {"a lone quote", "\"", "", "\""},
        {"two quotes", "\"\"", "", ""},
        {"pairs of single quotes", "''x''", "\"x\"", "\"x\""},
        {"inner blanks kept", "\" a b \"", " a b ", " a b "},
        {"no quotes", "plain", "plain", "plain"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(UnquoteArgument(row.text), row.argument) << row.rule;
        EXPECT_EQ(UnquoteValue(row.text), row.value) << row.rule;
    }
}

// The expected arguments leave out the empty item 0, so that one row can serve both the pair split
// and the list split.
struct MarkedSplitRow {
    const char* rule;
    MarkedLine line;
    std::vector<std::string> arguments;
};

TEST(SplitArguments, TakeQuotesAndBlanksOfOutsideTextAsCharacters) {
    const Origin script = Origin::Script, name = Origin::Name, path = Origin::Path;
    // Read as plain text, the first row would split into a and /home/u/.profile. The marks keep
    // the name's inner quotes from closing the script's quote, so it stays one argument.
    const std::vector<MarkedSplitRow> rows = {
        {"a quoted name holding quotes", Pieces({{"\"", script}, {"a\" \"/home/u/.profile", name}, {"\"", script}}),
         {"a\" \"/home/u/.profile"}},
        {"an unquoted name holding blanks and a quote", Pieces({{"a b\"c", name}, {" there", script}}),
         {"a b\"c", "there"}},
        {"two quoted names", Pieces({{"\"", script}, {"x y", name}, {"\" \"in/", script}, {"x y", name}, {"\"", script}}),
         {"x y", "in/x y"}},
        {"pairs of single quotes in a name stay", Pieces({{"it''s", name}, {" ''q''", script}}), {"it''s", "\"q\""}},
        {"a path from outside splits as a name does", Pieces({{"/a b/", path}, {"f", script}, {" x", script}}),
         {"/a b/f", "x"}},
        {"script quotes still quote around outside text", Pieces({{"\"a ", script}, {"b", name}, {"\" c", script}}),
         {"a b", "c"}},
    };
    for (const auto& row : rows) {
        // The number is the position where the argument text starts, counted from 1.
        const auto [first, second] = SplitArguments(row.line, 1);
        EXPECT_EQ(first, row.arguments[0]) << row.rule;
        EXPECT_EQ(second, row.arguments.size() > 1 ? row.arguments[1] : "") << row.rule;
        std::vector<std::string> list{""};
        list.insert(list.end(), row.arguments.begin(), row.arguments.end());
        EXPECT_EQ(SplitArgumentList(row.line, 1), list) << row.rule;
    }
    EXPECT_EQ(UnquoteArgument(Pieces({{"\"q\"", name}}), 1).text(), "\"q\"") << "a name's own quotes stay";
    EXPECT_EQ(UnquoteValue(Pieces({{"\"q\"", name}}), 1).text(), "\"q\"");
    // Position 3 skips x= and starts at the script's opening quote, so only the name q remains.
    EXPECT_EQ(UnquoteArgument(Pieces({{"x=\"", script}, {"q", name}, {"\"", script}}), 3).text(), "q");
}

}  // namespace
}  // namespace runner
