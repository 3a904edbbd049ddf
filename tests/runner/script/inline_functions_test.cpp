// The in-line functions of a line: case, date, date-time tags, SUBSTR, POSITION, LENGTH.
#include "day_month_year.h"
#include "marked_line_builder.h"
#include "runner/script/conversions.h"
#include "runner/script/date_functions.h"
#include "runner/script/inline_functions.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// Runs each in-line function over a line of text and compares the rewritten line. The case,
// SUBSTR, POSITION and LENGTH tests pass an expansion function and a table of rows to one shared
// helper. The date tests use a fixture that fixes the clock and the date format, so results do not
// depend on the day or the machine. A call is replaced where it stands and the rest of the line is
// kept.
struct Row {
    const char* rule;
    std::string line, expanded;
};

using Expansion = void (*)(MarkedLine&, ExpansionBudget&);

// Every line gets a new budget, so the rows of a table cannot use up each other's allowance.
std::string Expanded(Expansion expand, const std::string& line) {
    ExpansionBudget budget;
    MarkedLine marked(line);
    expand(marked, budget);
    return marked.text();
}

void ExpectRows(Expansion expand, const std::vector<Row>& rows) {
    for (const auto& row : rows) EXPECT_EQ(Expanded(expand, row.line), row.expanded) << row.rule;
}

TEST(CaseFunctions, ConvertEachCallAtItsPlace) {
    // The name is found anywhere, even inside a word: FOLLOWER(ABC) keeps FOL and converts ABC. In
    // the nested row, LOWER takes its text up to the first parenthesis, "UPPER(Ab", and turns the
    // line into "upper(ab)". The UPPER pass runs afterwards and ignores case, so it still finds
    // its call and gives AB.
    ExpectRows(ExpandCaseFunctions, {
        {"lower", "a LOWER(ABC) b", "a abc b"},
        {"upper in lower-case writing", "upper(abc)", "ABC"},
        {"two calls in one line", "LOWER(AB) x LOWER(CD)", "ab x cd"},
        {"without ) to the end of the line", "x UPPER(abc def", "x ABC DEF"},
        {"found at the end of a longer word", "FOLLOWER(ABC)", "FOLabc"},
        {"lower first, then upper", "LOWER(UPPER(Ab))", "AB"},
    });
}

// Every letter converts as a UTF-8 locale converts it; bytes that are no UTF-8 keep the byte rule.
TEST(CaseFunctions, ConvertEveryLetter) {
    ExpectRows(ExpandCaseFunctions, {
        {"umlaut up", "UPPER(ärger)", "ÄRGER"},
        {"umlaut down", "LOWER(ÄRGER)", "ärger"},
        {"accent up", "UPPER(éa)", "ÉA"},
        {"sharp s stays", "UPPER(straße)", "STRAßE"},
        {"Cyrillic", "x UPPER(привет) y", "x ПРИВЕТ y"},
        {"a letter that changes its length", "UPPER(ıx)z", "IXz"},
        {"without ) to the end of the line", "LOWER(ÉTÉ ÀÖ", "été àö"},
        // Unchanged: ASCII, and bytes that are no UTF-8.
        {"ASCII", "UPPER(abc)", "ABC"},
        {"Latin-1 bytes", "UPPER(gr\xF6\xDF" "e)", "GR\xF6\xDF" "E"},
        {"a lone byte beside a letter", "LOWER(\xC4" "A)", "\xC4" "a"},
    });
}

TEST(CaseFunctions, ConvertedLettersKeepTheirOrigin) {
    ExpansionBudget budget;
    MarkedLine line = Pieces({{"GET UPPER(", Origin::Script}, {"ıä", Origin::Name}, {")b", Origin::Script}});
    ExpandCaseFunctions(line, budget);
    EXPECT_EQ(line.text(), "GET IÄb");
    // There is one mark per byte. The name shrinks from four bytes to three, so the marks must be
    // four of Script for "GET ", three of Name, and one of Script for b.
    EXPECT_EQ(line.marks(), std::string(4, char(Origin::Script)) + std::string(3, char(Origin::Name)) + char(Origin::Script));
}

TEST(Substr, TakesFromAndCount) {
    // Positions count from 1 and in characters, so a multi-byte letter is never cut. A start or
    // count outside the text gives less text, or none, instead of an error. The arguments are
    // trimmed, but blanks inside quotes count: " a b " from 1 for 3 gives " a ".
    ExpectRows(ExpandSubstr, {
        {"from 2, three characters", "SUBSTR(abcdef,2,3)", "bcd"},
        {"the rest of the line stays", "x substr( abcdef , 1 , 2 ) y", "x ab y"},
        {"from beyond the text", "SUBSTR(abc,9,2)", ""},
        {"count beyond the text", "SUBSTR(abc,2,99)", "bc"},
        {"from below 1 counts from 1", "SUBSTR(abc,0,2)", "ab"},
        {"quoted text keeps blanks", "SUBSTR(\" a b \",1,3)", " a "},
        {"without ) the call stays", "SUBSTR(abc,1,2", "SUBSTR(abc,1,2"},
        {"two calls", "SUBSTR(abc,1,1)SUBSTR(xyz,3,1)", "az"},
        {"UTF-8 letters count as one character each", "SUBSTR(заказ·η.txt,2,5)", "аказ·"},
        {"a Latin-1 byte counts as one character", "SUBSTR(Gr\xF6\xDF" "e,3,2)", "\xF6\xDF"},
        {"Cyrillic letters are whole", "SUBSTR(привет,2,3)", "рив"},
    });
}

TEST(Substr, NumbersThatAreNotIntegersRaise) {
    // The last line has no numbers at all, and missing ones fail the conversion just as wrong ones
    // do.
    for (const char* line : {"SUBSTR(abc,x,1)", "SUBSTR(abc,1,1.5)", "SUBSTR(abc)"})
        EXPECT_THROW(Expanded(ExpandSubstr, line), ConversionError) << line;
}

TEST(Position, FindsTheNeedleCaseSensitively) {
    // The answer counts from 1, and 0 means not found. In "Größe·η" the η is character 7; counted
    // in bytes it would be 10, because ö, ß and · take two bytes each.
    ExpectRows(ExpandPosition, {
        {"b in abc", "POSITION(b,abc)", "2"},
        {"absent", "POSITION(x,abc)", "0"},
        {"case-sensitive", "POSITION(B,abc)", "0"},
        {"empty needle", "POSITION(,abc)", "0"},
        {"no text", "POSITION(a)", "0"},
        {"counted in characters", "POSITION(η,Größe·η)", "7"},
        {"a Cyrillic letter", "POSITION(в,привет)", "4"},
        {"a Latin-1 byte counts as one character", "POSITION(e,Gr\xF6\xDF" "e)", "5"},
    });
}

TEST(Length, CountsTheWholeArgument) {
    // The argument is not split at commas, so "a,b" has length 3. The katakana name counts 7
    // characters, although its three letters take three bytes each.
    ExpectRows(ExpandLength, {
        {"three letters followed by more words", "LENGTH(abc) more words", "3 more words"},
        {"commas included", "LENGTH(a,b)", "3"},
        {"trimmed and unquoted", "LENGTH( \"a b\" )", "3"},
        {"without ) it stays", "LENGTH(abc", "LENGTH(abc"},
        {"UTF-8 letters", "LENGTH(シート.xls)", "7"},
        {"Cyrillic letters", "LENGTH(привет)", "6"},
        {"a byte that starts no UTF-8 letter", "LENGTH(a\xB7" "b)", "3"},
    });
}

class DateFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        now_.year = 2024, now_.month = 3, now_.day = 5, now_.hour = 14, now_.minute = 7, now_.second = 9;
        now_.dayOfWeek = 2;
    }
    // The callback collects what the expansion logs. The list grows over all calls within one
    // test, so a test that compares it must count its earlier calls.
    std::string Dates(const std::string& line) {
        ExpansionBudget budget;
        MarkedLine marked(line);
        ExpandDateFunctions(marked, now_, budget, [this](const std::string& text) { log_.push_back(text); });
        return marked.text();
    }
    std::string Tags(const std::string& line) {
        ExpansionBudget budget;
        MarkedLine marked(line);
        ExpandDateTimeTags(marked, now_, budget);
        return marked.text();
    }

    // As a member, this sets day-first dates before each test body and restores the old format
    // afterwards. Without it, 02/03/2001 could be read as 3 February.
    DayMonthYearSettings settings_;
    platform::LocalDateTime now_;
    std::vector<std::string> log_;
};

TEST_F(DateFunctions, ReplaceEachCallAndLogTheLineAsItCame) {
    EXPECT_EQ(Dates("HOST=DATETOJULIAN(01/01/2000) JULIANTODATE(730135)"), "HOST=730135 01/01/2000");
    // One line gives one log entry, holding the text before replacement, although two calls were
    // replaced in it.
    EXPECT_EQ(log_, (std::vector<std::string>{" (HOST=DATETOJULIAN(01/01/2000) JULIANTODATE(730135))"}));
    // 1 January 2000 was a Saturday, so the result 7 shows that DAYOFWEEK counts from Sunday as 1.
    EXPECT_EQ(Dates("MONTH(\"02/03/2001\") DAY(02/03/2001) YEAR(02/03/2001) DAYOFWEEK(01/01/2000)"), "3 2 2001 7");
    EXPECT_EQ(Dates("BIRTHDAY(24/12/1990)"), "BIRTH24");
}

TEST_F(DateFunctions, LogNothingWithoutACall) {
    EXPECT_EQ(Dates("HOST=plain"), "HOST=plain");
    EXPECT_TRUE(log_.empty());
}

TEST_F(DateFunctions, StopAtACallWithoutItsBracket) {
    // The first call is replaced before the open one ends the work, and the line is then not
    // logged at all.
    EXPECT_EQ(Dates("DATETOJULIAN(01/01/2000) DAY(01/02/2000"), "730135 DAY(01/02/2000");
    EXPECT_TRUE(log_.empty());
}

TEST_F(DateFunctions, RaiseForTextThatIsNoDate) {
    EXPECT_THROW(Dates("DAY(tomorrow)"), ConversionError);
    EXPECT_THROW(Dates("JULIANTODATE(1.5)"), ConversionError);
    // The number is a valid integer, so the conversion succeeds. It fails later because no date
    // lies that far back, hence the other error type.
    EXPECT_THROW(Dates("JULIANTODATE(-99999999)"), ScriptError);
}

TEST_F(DateFunctions, TagsFormatTheCurrentDateAndTime) {
    EXPECT_EQ(Tags("a[DATE:yyyy-mm-dd]b"), "a2024-03-05b");
    // Slashes and colons in the result become underscores. An empty or blank format falls back to
    // year, month and day for DATE, and to hours and minutes for TIME.
    EXPECT_EQ(Tags("[date:dd/mm/yyyy]"), "05_03_2024");
    EXPECT_EQ(Tags("[TIME:hh:mm]"), "14_07");
    EXPECT_EQ(Tags("[TIME:HHMMss]"), "140709");
    EXPECT_EQ(Tags("[DATE:]"), "20240305");
    EXPECT_EQ(Tags("[TIME:  ]"), "1407");
    EXPECT_EQ(Tags("[DATE:yyyy"), "[DATE:yyyy");
    EXPECT_EQ(Tags("[DATE:yyyy] [TIME:hh]"), "2024 14");
}

// At 14:07 on 5 March 2024, "m" after an hour is minutes across any non-letter.
TEST_F(DateFunctions, MinutesFollowTheHourAcrossAnyNonLetter) {
    // The letter before "m" decides its meaning: in "yyyy-mm-dd_hh-mm" the first mm follows a year
    // and gives 03, the second follows an hour and gives 07. Quoted text is skipped in that
    // search, so hh'h'mm still means minutes. Dots and backslashes also come out as underscores,
    // while dashes, commas and blanks stay. With am/pm the hour is written on the 12-hour clock,
    // so 14 becomes 02.
    const std::vector<Row> rows = {
        {"dash", "[DATE:yyyy-mm-dd_hh-mm]", "2024-03-05_14-07"},
        {"dot", "[DATE:hh.mm]", "14_07"},
        {"underscore", "[DATE:hh_mm]", "14_07"},
        {"comma", "[DATE:hh,mm]", "14,07"},
        {"backslash", "[DATE:hh\\mm]", "14_07"},
        {"blank", "[DATE:hh mm]", "14 07"},
        {"colon", "[DATE:hh:mm]", "14_07"},
        {"several non-letters", "[DATE:hh - m]", "14 - 7"},
        {"quoted text is no letter", "[DATE:hh'h'mm]", "14h07"},
        // Unchanged: a letter between them, or no hour before, keeps the month.
        {"date alone", "[DATE:yyyy-mm-dd]", "2024-03-05"},
        {"day before month", "[DATE:dd-mm-yyyy_hh]", "05-03-2024_14"},
        {"a day letter between hour and m", "[DATE:hh d mm]", "14 5 03"},
        {"a seconds letter between", "[DATE:hh ss mm]", "14 09 03"},
        {"am/pm between", "[DATE:hh am/pm mm]", "02 pm 03"},
        {"three m are the month's name", "[DATE:hh-mmm]", "14-Mar"},
        {"minutes directly after the hour", "[DATE:hhmm]", "1407"},
    };
    for (const auto& row : rows) EXPECT_EQ(Tags(row.line), row.expanded) << row.rule;
}

}  // namespace
}  // namespace runner
