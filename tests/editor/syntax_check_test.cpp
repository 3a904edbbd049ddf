/*
 * Runs the editor's syntax check over short scripts and compares the first failing line with the
 * expected one. A script line passes when it is blank, a comment or a label, or when it starts
 * with a known keyword; a DIALENTRY line must also name an entry of the phone book. The result
 * object is both input and output: an error already in it stops the check at once, so each run
 * needs a fresh one. The same object and the same lines then go to the function that builds the
 * message for the user.
 */
#include "editor/core/syntax_check.h"
#include "runner/script/keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using editor::CheckSyntax;
using editor::SyntaxCheckResult;

// The line number counts from zero, and it is compared only in rows where an error is expected.
// The text stays empty for an unknown keyword and is filled for a bad dial entry.
struct CheckRow {
    std::string rule;
    std::vector<std::string> lines;
    bool found;
    int line;
    std::string text;
};

// One name holds a blank and the other is in lower case, so the rows can show that case and inner
// blanks have to match exactly.
const std::vector<std::string> kPhoneBook{"Office ISP", "home"};

TEST(SyntaxCheck, FirstFailingLineByTheEditorsRules) {
    const std::string notFound = "Dial entry not found!";
    // A keyword that ends in a blank needs that blank in the line: "GETX a" fails, and so does
    // "GET   ", which has nothing after it. One without a final blank also accepts longer words,
    // so "DIALUP" passes because of DIAL.
    const std::vector<CheckRow> rows{
        {"empty script passes", {}, false, 0, ""},
        {"blank, tab, comment and label lines pass",
         {"", "   ", "\t \t", ";anything", "   ; indented", ":label", "  :Jump1 x"}, false, 0, ""},
        {"keyword in lower case passes", {"get \"a\" \"b\""}, false, 0, ""},
        {"keyword ending in blank needs something after it", {"CONNECT", "GET   "}, true, 1, ""},
        {"longer word after blank keyword fails", {"GETX a"}, true, 0, ""},
        {"keyword without blank accepts longer words", {"DIALUP", "CONNECTED", "ZIPFILE x"}, false, 0, ""},
        {"TRANSTIMEOUT with a blank passes", {"TRANSTIMEOUT 30", "transtimeout=5"}, false, 0, ""},
        {"#INCLUDE directly followed by a quote fails", {"#INCLUDE\"a.ftp\""}, true, 0, ""},
        {"#INCLUDE with a blank passes", {"#include \"a.ftp\""}, false, 0, ""},
        {"editor-only words pass", {"ENDIF", "ALLPARAMS \"%%ALLPAR%%\"", "PINGON", "pingoff"}, false, 0, ""},
        {"ALLPARAMS without its blank fails", {"ALLPARAMS"}, true, 0, ""},
        {"unknown word fails with its index", {"HOST=\"x\"", "CONNECT", "FROBNICATE"}, true, 2, ""},
        {"only the first failing line counts", {"BAD1", "BAD2"}, true, 0, ""},
        {"failure in the last line", {"CONNECT", "DISCONNECT", "nonsense"}, true, 2, ""},
        {"empty dial entry fails", {"DialEntry=\"\""}, true, 0, notFound},
        {"known dial entry passes with quotes", {"DIALENTRY=\"Office ISP\""}, false, 0, ""},
        {"known dial entry passes without quotes", {"dialentry=  home  "}, false, 0, ""},
        {"dial entry differing in case fails", {"CONNECT", "DIALENTRY=\"HOME\""}, true, 1, notFound},
        {"dial entry differing in a blank fails", {"DIALENTRY=\"Office  ISP\""}, true, 0, notFound},
        {"DIAL still passes beside DIALENTRY", {"DIAL", "DIALLOGINUSER=\"u\""}, false, 0, ""},
    };
    for (const auto& row : rows) {
        // Declared inside the loop, since an error left over from one row would make the check
        // return at once on the next.
        SyntaxCheckResult result;
        CheckSyntax(row.lines, kPhoneBook, result);
        EXPECT_EQ(result.SyntaxErrorFound, row.found) << row.rule;
        if (row.found) {
            EXPECT_EQ(result.SyntaxErrorLine, row.line) << row.rule;
        }
        EXPECT_EQ(result.SyntaxErrorText, row.text) << row.rule;
    }
}

TEST(SyntaxCheck, EmptyPhoneBookFailsEveryDialEntryLine) {
    SyntaxCheckResult result;
    const std::vector<std::string> lines{"DIALENTRY=\"Office ISP\""};
    // With no entries at all, a name that would otherwise be known fails too. An empty phone book
    // does not switch the check off.
    CheckSyntax(lines, {}, result);
    EXPECT_TRUE(result.SyntaxErrorFound);
    EXPECT_EQ(result.SyntaxErrorText, "Dial entry not found!");
}

TEST(SyntaxCheck, ReturnsAtOnceWhenAnErrorIsAlreadyThere) {
    // The line is one that would fail at index 0, so a kept 7 shows that it was never looked at.
    SyntaxCheckResult result{true, 7, "kept"};
    const std::vector<std::string> lines{"nonsense"};
    CheckSyntax(lines, kPhoneBook, result);
    EXPECT_EQ(result.SyntaxErrorLine, 7);
    EXPECT_EQ(result.SyntaxErrorText, "kept");
}

TEST(SyntaxCheck, KeywordListIsTheRunnersWithTheEditorsDifferences) {
    const auto keywords = editor::CheckKeywords();
    // Four words exist only in the editor: ENDIF, ALLPARAMS, PINGON and PINGOFF. TRANSTIMEOUT and
    // #INCLUDE merely replace the runner's spelling and leave the count unchanged.
    EXPECT_EQ(keywords.size(), runner::CommandKeywords().size() + 4);
    auto has = [&](std::string_view k) { return std::find(keywords.begin(), keywords.end(), k) != keywords.end(); };
    for (std::string_view k : {"TRANSTIMEOUT", "#INCLUDE ", "ENDIF", "ALLPARAMS ", "PINGON", "PINGOFF", "GET "})
        EXPECT_TRUE(has(k)) << k;
    // The runner's own spellings must be gone. If "#INCLUDE" without its blank stayed in the list,
    // a line with the quote directly after it would pass.
    EXPECT_FALSE(has("TRANSTIMEOUT="));
    EXPECT_FALSE(has("#INCLUDE"));
}

TEST(SyntaxCheck, MessagesKeepTheLineAsTyped) {
    const std::vector<std::string> lines{"CONNECT", "   bad line  "};
    SyntaxCheckResult result;
    CheckSyntax(lines, kPhoneBook, result);
    // The line appears with its outer blanks, although the check ignores them, so the user sees it
    // just as it stands in the script. Line breaks in the message are single \r characters.
    EXPECT_EQ(editor::SyntaxCheckMessage(result, lines),
              "Errors occured in this line:\r\r   bad line  \r\rPlease correct and try again!");

    const std::vector<std::string> dial{"DialEntry=\"\""};
    SyntaxCheckResult dialResult;
    CheckSyntax(dial, kPhoneBook, dialResult);
    EXPECT_EQ(editor::SyntaxCheckMessage(dialResult, dial),
              "Error found: Dial entry not found!\r\rDialEntry=\"\"\r\rPlease correct and try again!");

    // A fresh result counts as no error, and then the lines are not needed and may be empty.
    EXPECT_EQ(editor::SyntaxCheckMessage(SyntaxCheckResult{}, {}),
              "No errors found in script!\r\rNote: Command parameters are not validated.\r"
              "Try executing the script for such validations!");
}

}  // namespace
