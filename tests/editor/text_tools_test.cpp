/*
 * Checks the small text helpers that clean up values and look up names, mostly as tables of input
 * and expected output. Each row carries its rule, which is printed when the row fails. The lookups
 * return positions counted from zero, so the order of the lists is part of what is tested.
 */
#include "editor/core/dial_entries.h"
#include "editor/core/server_type_names.h"
#include "editor/core/text_tools.h"

#include <gtest/gtest.h>

namespace {

struct TextRow {
    const char* rule;
    std::string text;
    std::string expected;
};

TEST(TrimQuotes, Table) {
    // Blanks and control characters at the ends come off first, then at most one quote from each
    // end. So ""x"" keeps one pair, and a lone quote becomes empty.
    const std::vector<TextRow> rows = {
        {"quoted_and_blank_padded_gives_inner_text", "  \"abc\"  ", "abc"},
        {"leading_quote_only_is_dropped", "\"abc", "abc"},
        {"trailing_quote_only_is_dropped", "abc\"", "abc"},
        {"single_quote_becomes_empty", "\"", ""},
        {"control_characters_are_trimmed", "\t\"a b\"\r", "a b"},
        {"inner_quotes_stay", "\"a\"b\"", "a\"b"},
        {"only_one_quote_comes_off_each_end", "\"\"x\"\"", "\"x\""},
        {"empty_stays_empty", "", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(editor::TrimQuotes(row.text), row.expected) << row.rule;
}

TEST(RemoveBlanks, Table) {
    // Only the blank character is deleted, inside the text as well as at its ends; a tab stays.
    const std::vector<TextRow> rows = {
        {"blanks_are_deleted", " server type = ", "servertype="},
        {"tabs_stay", "a\tb c", "a\tbc"},
        {"no_blanks_unchanged", "SERVERTYPE=", "SERVERTYPE="},
    };
    for (const auto& row : rows) EXPECT_EQ(editor::RemoveBlanks(row.text), row.expected) << row.rule;
}

TEST(FindDialEntry, Table) {
    // Home is there twice and Office in two spellings, so the rows can show that the first match
    // wins and that case matters: "office" gives 2, not 0.
    const std::vector<std::string> entries = {"Office", "Home", "office", "Home"};
    struct Row {
        const char* rule;
        std::string name;
        int expected;
    };
    const std::vector<Row> rows = {
        {"exact_name_found", "Home", 1},
        {"first_of_duplicates", "Home", 1},
        {"case_differs_is_another_entry", "office", 2},
        {"case_only_match_is_not_found", "HOME", -1},
        {"missing_name", "Work", -1},
        {"empty_name", "", -1},
    };
    for (const auto& row : rows) EXPECT_EQ(editor::FindDialEntry(entries, row.name), row.expected) << row.rule;
    EXPECT_EQ(editor::FindDialEntry({}, "Home"), -1) << "empty_phone_book";
}

TEST(ServerTypeNames, MenuOrder) {
    ASSERT_EQ(editor::ServerTypeNames().size(), 13u);
    EXPECT_EQ(editor::ServerTypeNames()[0], "Auto");
    EXPECT_EQ(editor::ServerTypeNames()[2], "NT/Dos");
    // The last of the 13 names, so its index is 12.
    EXPECT_EQ(editor::ServerTypeNames()[12], "HP3000");
}

}  // namespace
