/*
 * Checks how a script line is matched to its command and what is echoed of it. CommandKeywords
 * gives an ordered table of keyword and code, and MatchCommand returns the code of the first row
 * whose keyword begins the line, ignoring case. The order of the rows is therefore part of the
 * behaviour, and the tests guard it along with the codes. EchoLine then takes the code and the
 * line and gives the text to show, with secrets replaced, or no value.
 */
#include "runner/script/echo.h"
#include "runner/script/keywords.h"

#include <gtest/gtest.h>

#include <set>

namespace runner {
namespace {

TEST(CommandKeywords, HasEveryRowOnceInTestOrder) {
    auto rows = CommandKeywords();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().keyword, "HOST=");
    EXPECT_EQ(rows.back().keyword, "NOTRANSFERDIALOGS");
    std::set<int> codes;
    std::set<std::string_view> keywords;
    for (const auto& row : rows) {
        // insert().second is false when the value is already in the set, so a repeated code or
        // keyword fails at its second row.
        EXPECT_TRUE(codes.insert(row.code).second) << row.keyword;
        EXPECT_TRUE(keywords.insert(row.keyword).second) << row.keyword;
        EXPECT_GE(row.code, 0) << row.keyword;
    }
}

TEST(CommandKeywords, KeepTheirCodes) {
    // The codes are the numbers both programs know the commands by.
    struct Row { std::string_view keyword; int code; };
    // Each keyword is itself used as the line, so a row fails when its code changes and also when
    // an earlier row catches it. The blank in "GET " and the "=" in "HOST=" belong to the keyword.
    for (auto row : std::vector<Row>{
             {"HOST=", 0}, {"PROXYPASSWORD=", 7}, {"TRANSTIMEOUT=", 10}, {"SENDEMAIL", 15}, {"GET ", 30},
             {"GETIFNEW ", 42}, {"IF ", 70}, {"ELSE", 78}, {"DIAL", 93}, {"SKIPLOGGING", 120},
             {"ENCRYPTPASSWORD", 250}, {"RECVPASSWORD", 251}, {"ZIP", 404}, {"#INCLUDE", 415},
             {"REGDYNDATAWRITE", 465}, {"MOVETOLOCAL", 491}, {"SHOWTRANSFERDIALOGS", 511},
             {"NOTRANSFERDIALOGS", 510},
         }) {
        EXPECT_EQ(MatchCommand(row.keyword), row.code) << row.keyword;
    }
}

TEST(CommandKeywords, OnlyTheKnownPairsAreShadowedByEarlierRows) {
    // A row that is a prefix of a later row would take the later row's lines.
    auto rows = CommandKeywords();
    // Only an earlier row that begins a later one fails; the reverse is allowed and needed. "DIAL"
    // begins "DIALENTRY=", so the longer keyword has to stand first for "DIALENTRY=Office" to
    // reach it.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t k = i + 1; k < rows.size(); ++k)
            EXPECT_FALSE(rows[k].keyword.starts_with(rows[i].keyword))
                << rows[i].keyword << " hides " << rows[k].keyword;
}

TEST(MatchCommand, FindsTheFirstRowThatPrefixesTheLine) {
    struct Row { const char* line; TScriptCommand expected; };
    // A keyword needs no word end after it: "TITLEBAR" is cmdTitle and "connected" is cmdConnect.
    // Where the end matters, it is in the keyword, so "GET" without a blank is unknown, and
    // "ZIPPASSWORD=x" falls through to cmdZip while "ZIPPASSWORD x" does not.
    for (auto row : std::vector<Row>{
             {"dial", cmdDial},
             {"DIALENTRY x", cmdDial},
             {"DIALUP now", cmdDial},
             {"DIALENTRY=Office", cmdDialEntry},
             {"ZIPPASSWORD=x", cmdZip},
             {"ZIPPASSWORD x", cmdZipPassword},
             {"get a b", cmdGet},
             {"GET", cmdUnknown},
             {"GETIFNEWER a b", cmdGetIfNewer},
             {"GETIFNEW a b", cmdGetIfNew},
             {"PROXYPORT=21", cmdProxyPort},
             {"PORT=21", cmdPort},
             {"LOCAL-EXECANDWAIT x", cmdLocalExecAndWait},
             {"LOCAL-EXEC x", cmdLocalExec},
             {"#include x.ftp", cmdInclude},
             {"ENDIF", cmdUnknown},
             {"PINGON", cmdUnknown},
             {"ALLPARAMS get x", cmdUnknown},
             {"; GET a b", cmdUnknown},
             {":GET", cmdUnknown},
             {"connected", cmdConnect},
             {"TITLEBAR", cmdTitle},
             {"GETTREENEW a", cmdGetTreeNew},
             {"SHOWTRANSFERDIALOGS", cmdShowTransferDialogs},
         }) {
        EXPECT_EQ(MatchCommand(row.line), row.expected) << row.line;
    }
}

TEST(EchoLine, HidesSecretsAndSkipsConditionsAndJumps) {
    struct Row { TScriptCommand code; const char* line; const char* expected; };
    // Some commands are echoed under a fixed name, as in " Password <hidden>", others keep the
    // script's spelling, as in " proxypassword=<hidden>". ENCRYPTSTRING shows its first argument
    // without quotes and hides everything after it; with no argument, two blanks remain before
    // <hidden>.
    for (auto row : std::vector<Row>{
             {cmdHost, "HOST=a", " HOST=a"},
             {cmdPassword, "PASSWORD=x", " Password <hidden>"},
             {cmdDialLoginPassword, "DIALLOGINPASSWORD=x", " DialLoginPassword <hidden>"},
             {cmdRecvPassword, "RECVPASSWORD x", " RecvPassword <hidden>"},
             {cmdEncryptPassword, "ENCRYPTPASSWORD x", " EncryptPassword <hidden>"},
             {cmdProxyPassword, "proxypassword=secret", " proxypassword=<hidden>"},
             {cmdZipPassword, "ZIPPASSWORD secret", " ZIPPASSWORD <hidden>"},
             {cmdEncryptString, "ENCRYPTSTRING \"a b\" key V", " ENCRYPTSTRING a b <hidden>"},
             {cmdDecryptString, "DECRYPTSTRING", " DECRYPTSTRING  <hidden>"},
             {cmdElse, "ELSE", " ELSE"},
         }) {
        auto echo = EchoLine(row.code, row.line);
        // ASSERT leaves the test here, so the next line does not read an empty optional.
        ASSERT_TRUE(echo.has_value()) << row.line;
        EXPECT_EQ(*echo, row.expected);
    }
    // The code decides, not the text: the same "IF x" gives no echo under each of the three codes.
    for (auto code : {cmdUnknown, cmdIf, cmdGoto}) EXPECT_FALSE(EchoLine(code, "IF x").has_value());
}

}  // namespace
}  // namespace runner
