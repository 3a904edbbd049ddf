/*
 * Checks the lookup from a command code to the body that runs it, over the whole keyword table:
 * which codes have no body, and which codes share one.
 */
#include "runner/commands/command_context.h"
#include "runner/script/keywords.h"

#include <gtest/gtest.h>

#include <set>

namespace runner {
namespace {

TEST(CommandBodies, EveryRowHasABodyButTheOnlyEchoedOnes) {
    const std::set<TScriptCommand> echoed{cmdProxyUser, cmdProxyPassword, cmdCharVariable, cmdRealVariable};
    // Both sides are booleans, so the row fails either way round: a code outside the set without a
    // body, or a code in the set that has one.
    for (const auto& row : CommandKeywords())
        EXPECT_EQ(FindCommandBody(row.code) == nullptr, echoed.contains(row.code)) << row.keyword;
    EXPECT_EQ(FindCommandBody(cmdUnknown), nullptr);
}

TEST(CommandBodies, CodesOfOneKindShareTheirBody) {
    // These bodies tell the codes apart by the code they are handed.
    const std::vector<std::vector<TScriptCommand>> kinds{
        {cmdRegClassesRootRead, cmdRegCurrentUserRead, cmdRegLocalMachineRead, cmdRegUsersRead,
         cmdRegCurrentConfigRead, cmdRegDynDataRead},
        {cmdRegClassesRootWrite, cmdRegCurrentUserWrite, cmdRegLocalMachineWrite, cmdRegUsersWrite,
         cmdRegCurrentConfigWrite, cmdRegDynDataWrite},
        {cmdEventLogError, cmdEventLogWarning, cmdEventLogInformation},
        {cmdEncryptString, cmdDecryptString},
    };
    for (const auto& kind : kinds)
        for (TScriptCommand code : kind) EXPECT_EQ(FindCommandBody(code), FindCommandBody(kind.front())) << code;
    // A lookup that gave one body for every code would pass the loop above; this line rules that
    // out.
    EXPECT_NE(FindCommandBody(cmdGet), FindCommandBody(cmdSend));
}

}  // namespace
}  // namespace runner
