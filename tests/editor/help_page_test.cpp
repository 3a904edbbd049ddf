/*
 * Checks that the help page shows each keyword of CommandKeywords inside a code element of its
 * own.
 */
#include "runner/script/keywords.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// The help page lists every command the runner knows.
TEST(HelpPage, ListsEveryKeyword) {
    const std::string page = fixtures::ReadFileBytes(HALCREST_TEST_DATA "/../../editor/VorlHelp.html");
    for (const auto& row : runner::CommandKeywords()) {
        const std::string keyword(row.keyword);
        // The plain text search below only works for keywords that HTML does not have to escape.
        ASSERT_EQ(keyword.find_first_of("<>&"), std::string::npos) << keyword;
        EXPECT_NE(page.find("<code>" + keyword + "</code>"), std::string::npos) << keyword;
    }
}

}  // namespace
