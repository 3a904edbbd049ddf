// Preparing a line: "%%NewLine%%", the order of the expansions, "ALLPARAMS " repetitions, and
// what a line with a secret never shows.
#include "day_month_year.h"
#include "runner/script/conversions.h"
#include "runner/script/expansion_budget.h"
#include "runner/script/line_preparation.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Runs script lines through PrepareLine and compares the prepared text, the marks for outside text
// and the copy lines written to the log. Each test gets a new fixture, so its variables and log
// start empty. Variables set with SetTextVariable are the script's own and are expanded further;
// those set with SetOutsideVariable must come through literally. The "ALLPARAMS " tests build a
// template first, fill it in per parameter and then prepare each result like any other line.
class LinePreparation : public ::testing::Test {
protected:
    // Drops the marks and keeps the text; tests about the origin of bytes call PrepareLine
    // themselves.
    std::string Prepare(const std::string& line) { return PrepareLine(line, environment).text(); }

    // The expected results count on dates with the day first: DAY(02/01/2000) is 2, not 1.
    DayMonthYearSettings settings;
    TParser numbers;
    // Members are built in the order of their declaration, so numbers must stand before variables,
    // and variables before environment.
    TScriptVariables variables{numbers};
    std::vector<std::string> log;
    // Copy lines go to log instead of a real output. The clock stands at 5 March 2024, 9:30, so
    // that [DATE:yyyy] gives 2024 whenever the test runs.
    LineEnvironment environment{variables, [this](const std::string& text) { log.push_back(text); }, [] {
                                    platform::LocalDateTime now;
                                    now.year = 2024, now.month = 3, now.day = 5, now.hour = 9, now.minute = 30;
                                    return now;
                                }};
};

struct Row {
    const char* rule;
    std::string line, prepared;
};

TEST_F(LinePreparation, ExpandsInItsOrder) {
    variables.SetTextVariable("call", "LOWER(ABC)");
    variables.SetTextVariable("date", "01/01/2000");
    variables.SetTextVariable("fmt", "yyyy");
    variables.SetTextVariable("empty", "");
    variables.SetTextVariable("text", "abcdef");
    // Each row passes only if one step runs before another. DATETOJULIAN(01/01/2000) must become
    // 730135 before SUBSTR takes its first three characters, 730. "%%NewLine%%" is replaced before
    // the line is trimmed, so a CR at the end disappears, but variables are expanded after
    // trimming, so the blank after an empty variable stays.
    const std::vector<Row> rows = {
        {"a variable's value goes through the functions", "HOST=%%call%%", "HOST=abc"},
        {"variables before date functions", "HOST=DATETOJULIAN(%%date%%)", "HOST=730135"},
        {"variables inside a date tag", "HOST=[DATE:%%fmt%%]", "HOST=2024"},
        {"date functions before SUBSTR", "HOST=SUBSTR(DATETOJULIAN(01/01/2000),1,3)", "HOST=730"},
        {"SUBSTR before LENGTH", "HOST=LENGTH(SUBSTR(%%text%%,2,3))", "HOST=3"},
        {"POSITION of a case function's result", "HOST=POSITION(c,LOWER(ABC))", "HOST=3"},
        {"comments are not expanded", ";%%text%% LOWER(X)", ";%%text%% LOWER(X)"},
        {"labels are not expanded", ":%%text%%", ":%%text%%"},
        {"only an empty variable becomes a comment", "%%empty%%", ";"},
        {"an empty line becomes a comment", "   ", ";"},
        {"NewLine becomes CR inside the line", "A%%newline%%B", "A\rB"},
        {"NewLine at the end is trimmed away", "A %%NewLine%%", "A"},
        {"the line is not trimmed after expansion", "%%empty%% GET x", " GET x"},
    };
    for (const auto& row : rows) EXPECT_EQ(Prepare(row.line), row.prepared) << row.rule;
}

TEST_F(LinePreparation, TakesOutsideTextLiterally) {
    variables.SetTextVariable("secret", "ZipSecret-123");
    variables.SetOutsideVariable("name", "%%secret%%.txt");
    variables.SetOutsideVariable("bracket", "[%%secret%%]");
    variables.SetOutsideVariable("tagged", "[DATE:yyyy]-[TIME:hh]");
    variables.SetOutsideVariable("calls", "DAY(02/01/2000) LOWER(AB) SUBSTR(abc,1,1) LENGTH(ab)");
    variables.SetOutsideVariable("upper", "AB%%SECRET%%");
    variables.SetOutsideVariable("punctuated", "x,y)z");
    variables.SetOutsideVariable("half", "%");
    variables.SetOutsideVariable("pointer", "secret");
    variables.SetTextVariable("trusted", "%%secret%%");
    variables.SetTextVariable("copy", "%%name%%");
    // Calls are split by the script's own brackets and commas, so LENGTH counts all 5 bytes of
    // "x,y)z". In the percent row, the value "%" lands before the script's "%name%%"; the text
    // then reads "%%name%%", but one of its opening signs is from outside and it stays as it is.
    // In the row after it, the inner bracket form is replaced by "secret", which as outside text
    // may not name a variable.
    const std::vector<Row> rows = {
        {"a reference inside a listed name stays", "GET %%name%%", "GET %%secret%%.txt"},
        {"so does the bracket form", "GET [%%bracket%%]", "GET [%%secret%%]"},
        {"date-time tags stay", "GET %%tagged%%", "GET [DATE:yyyy]-[TIME:hh]"},
        {"function names stay", "GET %%calls%%", "GET DAY(02/01/2000) LOWER(AB) SUBSTR(abc,1,1) LENGTH(ab)"},
        {"the script's functions work on outside text", "GET LOWER(%%upper%%)", "GET ab%%secret%%"},
        {"an outside bracket or comma ends no call", "GET LENGTH(%%punctuated%%) SUBSTR(%%punctuated%%,1,3)",
         "GET 5 x,y"},
        {"an outside percent forms no marker", "GET %%half%%%name%%", "GET %%name%%"},
        {"a name made of outside text reads no variable", "GET %%[%%pointer%%]%%", "GET %%secret%%"},
        {"a trusted value that holds an outside reference keeps it literal", "GET %%copy%%", "GET %%secret%%.txt"},
        {"the script's own values still expand", "GET %%trusted%%", "GET ZipSecret-123"},
    };
    for (const auto& row : rows) EXPECT_EQ(Prepare(row.line), row.prepared) << row.rule;
    // A date function that ran would have written a copy line, so an empty log shows that the
    // DAY(...) from outside was left alone.
    EXPECT_TRUE(log.empty()) << "no date function ran";
}

TEST_F(LinePreparation, MarksWhereOutsideTextLies) {
    variables.SetOutsideVariable("name", "b.txt");
    variables.SetTextVariable("own", "a.txt");
    const MarkedLine line = PrepareLine("LET X=%%own%% %%name%%", environment);
    EXPECT_EQ(line.text(), "LET X=a.txt b.txt");
    // "LET X=" takes bytes 0 to 5, "a.txt" 6 to 10 and the blank 11, so the listed name begins at
    // byte 12.
    EXPECT_FALSE(line.HoldsOutside(0, 12));
    EXPECT_TRUE(line.HoldsOutside(12));
    EXPECT_FALSE(PrepareLine("LET X=%%own%% LENGTH(x)", environment).HoldsOutside());
    EXPECT_TRUE(PrepareLine("LET X=LENGTH(%%name%%)", environment).HoldsOutside(6)) << "a result made from outside text";
}

TEST_F(LinePreparation, WritesTheCopyLineOfDateFunctions) {
    EXPECT_EQ(Prepare("MESSAGE DAY(%%none%%02/01/2000)"), "MESSAGE 2");
    // The copy line shows the line after its variables are expanded, with the unset "none" already
    // gone, but before DAY is replaced by its result.
    EXPECT_EQ(log, (std::vector<std::string>{" (MESSAGE DAY(02/01/2000))"}));
}

TEST_F(LinePreparation, ShowsNoSecretInTheCopyLine) {
    for (const char* line : {"PASSWORD=DAY(02/01/2000)x", "PROXYPASSWORD=YEAR(02/01/2000)", "ZIPPASSWORD DAY(02/01/2000)",
                             "ENCRYPTSTRING text DAY(02/01/2000)", "DIALLOGINPASSWORD=DAY(02/01/2000)"}) {
        // Without this, a line logged by one case would fail the later cases too.
        log.clear();
        Prepare(line);
        EXPECT_TRUE(log.empty()) << line;
    }
}

TEST_F(LinePreparation, ShowsNoSecretInAConversionError) {
    try {
        Prepare("PASSWORD=ab)DAY(cd)");
        // FAIL() returns from the test, so the second half runs only if the first one raised.
        FAIL();
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "'<hidden>' is not a valid date");
    }
    try {
        Prepare("HOST=DAY(cd)");
        FAIL();
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "'cd' is not a valid date");
    }
}

TEST_F(LinePreparation, WritesTheCopyLineBeforeALaterStepFails) {
    // The date functions run before SUBSTR, so their copy line is already in the log when SUBSTR
    // fails on "b" and "c", which are no integers.
    EXPECT_THROW(Prepare("HOST=DAY(01/01/2000) SUBSTR(a,b,c)"), ConversionError);
    EXPECT_EQ(log, (std::vector<std::string>{" (HOST=DAY(01/01/2000) SUBSTR(a,b,c))"}));
}

TEST_F(LinePreparation, EndsRunawayLinesWithAnError) {
    // Every replacement puts the reference back and adds one byte, so without a bound the
    // expansion would not end.
    variables.SetTextVariable("self", "%%self%%x");
    EXPECT_THROW(Prepare("HOST=%%self%%"), ScriptError);
    EXPECT_THROW(Prepare(std::string(ExpansionBudget::kMaxLineLength + 1, 'a')), ScriptError);
    // Growing by 200 bytes a time, the line would stay below both other bounds for 5,000
    // replacements while rewriting gigabytes.
    variables.SetTextVariable("grows", "%%grows%%" + std::string(200, 'x'));
    // If each replacement rewrites the whole line, about 1,640 of them reach 256 MiB (200 × 1,640²
    // / 2 is about 269 million bytes), while the line itself is only about 328,000 bytes long.
    try {
        Prepare("HOST=%%grows%%");
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Line expansion does not end: more than 256 MiB of text rewritten (does a variable refer to itself?)");
    }
}

TEST_F(LinePreparation, RepeatsAllParamsLinesPerParameter) {
    variables.SetTextVariable("ParamCount", "2");
    variables.SetTextVariable("Param1", "/data/in/first.txt");
    variables.SetTextVariable("Param2", "second.txt");
    ASSERT_TRUE(IsAllParamsLine("allparams SEND %%ALLPAR%%"));
    EXPECT_FALSE(IsAllParamsLine("ALLPARAMSX"));
    const std::string lineTemplate = AllParamsTemplate("ALLPARAMS   SEND %%allpar%% %%NamePar%%  ");
    EXPECT_EQ(lineTemplate, "SEND %%allpar%% %%NamePar%%");
    EXPECT_EQ(AllParamsCount(variables), 2);
    // "%%allpar%%" becomes a reference that Prepare expands later, while "%%NamePar%%" is filled
    // in at once with the file name without its folders.
    EXPECT_EQ(AllParamsRepetition(lineTemplate, 1, variables), "SEND %%Param1%% first.txt");
    EXPECT_EQ(Prepare(AllParamsRepetition(lineTemplate, 1, variables)), "SEND /data/in/first.txt first.txt");
    EXPECT_EQ(Prepare(AllParamsRepetition(lineTemplate, 2, variables)), "SEND second.txt second.txt");
    variables.SetTextVariable("ParamCount", "many");
    // A count that is no number gives 0, so the line is repeated zero times and no error is
    // raised.
    EXPECT_EQ(AllParamsCount(variables), 0);
}

}  // namespace
}  // namespace runner
