// One table per listing format: {rule, server type, lines, ok, expected entry}. Lines of a
// row go through one parser in order (VMS names wrap); the last line's result is checked.
#include "ftpclient/listing/list_line_parser.h"

#include "listing_test_support.h"

namespace listing_test {
namespace {

using ftpclient::ListEntry;
using ftpclient::TFtpServerType;

// A row is filled by position, so the order of these members is part of every table below. The
// inner braces fill a ListEntry the same way: name, size text, date text, link, attributes, folder
// flag. A swapped pair of strings still compiles and shows up only as a failing comparison.
struct ParserRow {
    std::string rule;
    TFtpServerType type;
    // Mostly one line. The wrapped VMS names need two or three, because the parser keeps a name
    // from one call to the next.
    std::vector<std::string> lines;
    bool ok;
    // An empty `{}` beside ok == true is a real expectation: the parser accepts the line yet
    // leaves every field blank. Beside ok == false it is only a filler that nothing reads.
    ListEntry expected;  // checked only when ok
};

class ParserRowTest : public ::testing::TestWithParam<ParserRow> {};

// Feeds the lines of a row to one new parser and compares the last result field by field. The
// parser is built inside the test, so a name held back from a wrapped line can reach later lines
// of the same row but never another row. The field checks are EXPECT, so one run reports every
// field that differs.
TEST_P(ParserRowTest, GivesTheExpectedEntry) {
    const ParserRow& row = GetParam();
    // The context fixes the clock on 2025-06-15. Listing dates often leave out the year or
    // century, so "Jan 10 12:34" can be expected as 2025-01-10 only while "now" does not move.
    ftpclient::ListLineParser parser(FixedContext());
    ListEntry entry;
    bool ok = false;
    // Each call overwrites `ok`, so a refused first line does not fail the row. With
    // "A-VERY-LONG-NAME.TXT;1" the first call gives false, and the following line, which completes
    // the entry, gives true. A row without lines would leave `ok` false.
    for (const std::string& line : row.lines) ok = parser.ParseListLine(row.type, line, entry);
    // ASSERT rather than EXPECT: when the verdict itself is wrong, comparing the fields would only
    // add misleading failures.
    ASSERT_EQ(ok, row.ok);
    // What a refused line leaves in `entry` is not checked, so no caller should rely on it from
    // these tests.
    if (!ok) return;
    EXPECT_EQ(entry.Name, row.expected.Name);
    // Sizes are compared as text, which lets a row hold 5000000000, a number too big for 32 bits,
    // and also an empty size.
    EXPECT_EQ(entry.SizeText, row.expected.SizeText);
    // The text depends on the format. UNIX, NetWare, DOS, MVS and VMS dates are converted to
    // year-month-day, with midnight shown as no time at all, while VM and OS/2 dates are words
    // copied from the line.
    EXPECT_EQ(entry.DateText, row.expected.DateText);
    // Empty in every row, links included: the target stays in the name, as in "latest -> release".
    EXPECT_EQ(entry.Link, row.expected.Link);
    // UNIX rows expect the leading permission word, NetWare rows the bracketed rights, and DOS and
    // VM rows nothing. The other formats expect ten dashes, and only OS/2 puts a 'd' first for a
    // folder.
    EXPECT_EQ(entry.Attributes, row.expected.Attributes);
    // The folder flag has to be read on its own, since HP 3000 and VMS folders carry the same ten
    // dashes as files.
    EXPECT_EQ(entry.IsDir, row.expected.IsDir);
}

constexpr auto kUnix = TFtpServerType::fstUnix;

// Usually the fifth word is the size, the next three are the date and the rest is the name. When
// those three form no date, the line is read around the date it does hold: in "maxm Domain Users
// 512 Oct 2 10:59" the extra word moves everything by one, yet 512 is still the word before the
// date. A date without a year takes this year unless that lies more than a day ahead: Jun 16 10:20
// stays in 2025, Jun 16 10:21 becomes 2024. An impossible day gives now, but an impossible time
// only drops the time.
const ParserRow kUnixRows[] = {
    {"FileWithOwnerAndGroup", kUnix, {"-rw-r--r--   1 u  g   1234 Jan 10 12:34 a b.txt"}, true,
     {"a b.txt", "1234", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
    {"YearFormHasNoTime", kUnix, {"drwxr-xr-x   2 u  g    512 Mar  3  1999 docs"}, true,
     {"docs", "512", "1999-03-03", "", "drwxr-xr-x", true}},
    {"LinkIsFolderAndKeepsTarget", kUnix, {"lrwxrwxrwx   1 u  g     11 Jan 10 12:34 latest -> release"},
     true, {"latest -> release", "11", "2025-01-10 12:34:00", "", "lrwxrwxrwx", true}},
    {"TypeLetterF", kUnix, {"frw-r--r--   1 u  g     7 Jan 10 12:34 f"}, true,
     {"f", "7", "2025-01-10 12:34:00", "", "frw-r--r--", false}},
    {"TenCharactersGiveNothing", kUnix, {"total 4567"}, true, {}},
    {"UnknownTypeLetter", kUnix, {"xrw-r--r--   1 u  g   1234 Jan 10 12:34 f"}, false, {}},
    {"LeadingBlankIsNoType", kUnix, {" -rw-r--r--  1 u  g   1234 Jan 10 12:34 f"}, false, {}},
    {"NoGroupColumn", kUnix, {"-rw-r--r--   1 owner  1234 Jan 10 12:34 f.txt"}, true,
     {"f.txt", "1234", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
    {"NoGroupColumnFiveWordsIsNoEntry", kUnix, {"-rw-r--r-- 1 owner 1234 Jan"}, false, {}},
    {"FiveWordsEndingInASizeIsNoEntry", kUnix, {"-rw-r--r--   1 owner    group       1234"}, false, {}},
    {"AccessListMarkDropped", kUnix, {"-rw-r--r--+  1 u  g      5 Jan 10 12:34 f"}, true,
     {"f", "5", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
    {"NetWareRightsShiftWordsLeft", kUnix, {"d [RWCEAF]  owner 512 Jan 16 18:53 login"}, true,
     {"login", "512", "2025-01-16 18:53:00", "", "d", true}},
    // The time word reads as a word also when it ends the line, so nothing follows it.
    {"TimeWordLastGivesNoName", kUnix, {"-rw-r--r-- 1 owner 1234 Jan 10 12:34"}, true,
     {"", "1234", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
    {"DateWithinADayStaysThisYear", kUnix, {"-rw-r--r--   1 u  g      1 Jun 16 10:20 f"}, true,
     {"f", "1", "2025-06-16 10:20:00", "", "-rw-r--r--", false}},
    {"DateMoreThanADayAheadIsLastYear", kUnix, {"-rw-r--r--   1 u  g      1 Jun 16 10:21 f"}, true,
     {"f", "1", "2024-06-16 10:21:00", "", "-rw-r--r--", false}},
    {"ImpossibleDateGivesNow", kUnix, {"-rw-r--r--   1 u  g      1 Feb 30 12:00 f"}, true,
     {"f", "1", kNowText, "", "-rw-r--r--", false}},
    {"LeapDayOfAnotherYear", kUnix, {"-rw-r--r--   1 u  g      1 Feb 29  2024 f"}, true,
     {"f", "1", "2024-02-29", "", "-rw-r--r--", false}},
    {"InvalidTimeKeepsTheDate", kUnix, {"-rw-r--r--   1 u  g      1 Jan 10 25:61 f"}, true,
     {"f", "1", "2025-01-10", "", "-rw-r--r--", false}},
    {"UnknownMonthKeepsThisMonth", kUnix, {"-rw-r--r--   1 u  g      1 Foo 10 09:00 f"}, true,
     {"f", "1", "2025-06-10 09:00:00", "", "-rw-r--r--", false}},
    {"VsftpdNumericOwners", kUnix, {"-rw-r--r--    1 1000     1000            5 Jan 10 12:34 a.txt"}, true,
     {"a.txt", "5", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
    {"TotalLineIsNoEntry", kUnix, {"total 123456"}, false, {}},
    // Words at the usual places that form no date: the line is read around the date it holds.
    {"IsoDateAndTimeFolder", kUnix, {"drwxrwxrwx 2 root root  4096 2012-02-07 00:31 notas_servico"}, true,
     {"notas_servico", "4096", "2012-02-07 00:31:00", "", "drwxrwxrwx", true}},
    {"IsoDateAndTime", kUnix, {"-rw-r-----   1 neeme neeme   346 2005-04-08 11:22 services.vsp"}, true,
     {"services.vsp", "346", "2005-04-08 11:22:00", "", "-rw-r-----", false}},
    {"IsoDateWithoutTime", kUnix, {"-rw-r--r--   1 root root 190144 2001-04-27 zxJDBC-2.0.1b1.zip"}, true,
     {"zxJDBC-2.0.1b1.zip", "190144", "2001-04-27", "", "-rw-r--r--", false}},
    {"IsoDateNameWithBlanks", kUnix, {"-rw-r--r--   1 root root   1024 2012-02-07 00:31 my  report 2.txt"}, true,
     {"my  report 2.txt", "1024", "2012-02-07 00:31:00", "", "-rw-r--r--", false}},
    {"IsoDateWithoutTimeNameWithBlank", kUnix, {"-rw-r--r--   1 root root      5 2001-04-27 two words.zip"}, true,
     {"two words.zip", "5", "2001-04-27", "", "-rw-r--r--", false}},
    {"IsoDateLinkKeepsTarget", kUnix, {"lrwxrwxrwx   1 root root     11 2012-02-07 00:31 latest -> release"}, true,
     {"latest -> release", "11", "2012-02-07 00:31:00", "", "lrwxrwxrwx", true}},
    {"IsoDateImpossibleTimeKeepsTheDate", kUnix, {"-rw-r--r--   1 root root      1 2012-02-07 25:61 f"}, true,
     {"f", "1", "2012-02-07", "", "-rw-r--r--", false}},
    {"IsoDateImpossibleGivesNow", kUnix, {"-rw-r--r--   1 root root      1 2012-02-30 f"}, true,
     {"f", "1", kNowText, "", "-rw-r--r--", false}},
    {"GroupWithBlank", kUnix, {"drwx------ 4 maxm Domain Users 512 Oct 2 10:59 .metadata"}, true,
     {".metadata", "512", "2024-10-02 10:59:00", "", "drwx------", true}},
    {"GroupWithTwoBlanks", kUnix, {"-rw-r--r--   1 ftp      group with spaces   83853 Jan 22  2001 file.tar.gz"},
     true, {"file.tar.gz", "83853", "2001-01-22", "", "-rw-r--r--", false}},
    {"OwnerWithBlank", kUnix, {"-rw-r--r--   1 John Smith staff   2048 Mar  3 09:15 budget 2025.xls"}, true,
     {"budget 2025.xls", "2048", "2025-03-03 09:15:00", "", "-rw-r--r--", false}},
    {"OwnerAndGroupWithBlanksLink", kUnix, {"lrwxrwxrwx 1 Domain Admins Domain Users 70 Jan 10 12:34 a -> b"}, true,
     {"a -> b", "70", "2025-01-10 12:34:00", "", "lrwxrwxrwx", true}},
    // Without a date to read around, the words at the usual places are taken as before.
    {"NoDateAnywhereKeepsTheUsualWords", kUnix, {"-rw-r--r--   1 u  g      5 2012/02/07 00:31 f"}, true,
     {"", "5", kTodayText, "", "-rw-r--r--", false}},
    {"UndeterminedReadsAsUnix", TFtpServerType::fstUndetermined,
     {"-rw-r--r--   1 u  g      9 Jan 10 12:34 u"}, true,
     {"u", "9", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
    {"UnnamedCodeReadsAsUnix", TFtpServerType{5}, {"-rw-r--r--   1 u  g      9 Jan 10 12:34 u"}, true,
     {"u", "9", "2025-01-10 12:34:00", "", "-rw-r--r--", false}},
};
INSTANTIATE_TEST_SUITE_P(Unix, ParserRowTest, ::testing::ValuesIn(kUnixRows), RuleName());

// The attributes are the bracketed word without the type letter, and only 'd' and '-' are accepted
// as that letter. Blanks at the end of a name are cut while runs inside it stay: "old  files "
// gives "old  files". Length matters before content: "d [R] x 1 Jan 1 2000" has exactly 20
// characters, so it is accepted with an empty entry although its words look complete.
const ParserRow kNetwareRows[] = {
    // The name is all the text after the time, no longer its first word only.
    {"FileNameKeepsItsBlanks", TFtpServerType::fstNetware,
     {"- [RWCEAFMS] owner 1234 Jan 01 12:00 my file.txt"}, true,
     {"my file.txt", "1234", "2025-01-01 12:00:00", "", "[RWCEAFMS]", false}},
    {"ServerFileNameWithBlank", TFtpServerType::fstNetware,
     {"- [RWCEAFMS] rwinston    19968 Mar 12 15:20 Executive Summary.doc"}, true,
     {"Executive Summary.doc", "19968", "2025-03-12 15:20:00", "", "[RWCEAFMS]", false}},
    {"NameAfterYearKeepsBlankRuns", TFtpServerType::fstNetware,
     {"d [RWCEAFMS] owner 512 Dec 24  1998 old  files "}, true,
     {"old  files", "512", "1998-12-24", "", "[RWCEAFMS]", true}},
    {"FolderWithBlankRuns", TFtpServerType::fstNetware,
     {"d [RWCEAFMS] supervisor        512 Jan 01 12:00 SYSTEM"}, true,
     {"SYSTEM", "512", "2025-01-01 12:00:00", "", "[RWCEAFMS]", true}},
    {"YearForm", TFtpServerType::fstNetware, {"- [RW------] owner 77 Dec 24  1998 old.txt"}, true,
     {"old.txt", "77", "1998-12-24", "", "[RW------]", false}},
    {"ServerFolderWithYear", TFtpServerType::fstNetware,
     {"d [RWCEAFMS] ftpadmin                          512 Jun 25  2007 pandora"}, true,
     {"pandora", "512", "2007-06-25", "", "[RWCEAFMS]", true}},
    {"ServerFileWithTime", TFtpServerType::fstNetware,
     {"- [R----F--] ftpadmin                        48213 Mar 02 08:05 README.NLM"}, true,
     {"README.NLM", "48213", "2025-03-02 08:05:00", "", "[R----F--]", false}},
    {"TwentyCharactersGiveNothing", TFtpServerType::fstNetware, {"d [R] x 1 Jan 1 2000"}, true, {}},
    {"OtherFirstCharacter", TFtpServerType::fstNetware, {"l [RWCEAFMS] owner 1 Jan 01 12:00 x"}, false, {}},
};
INSTANTIATE_TEST_SUITE_P(NetWare, ParserRowTest, ::testing::ValuesIn(kNetwareRows), RuleName());

constexpr auto kDos = TFtpServerType::fstNtDos;

// Two rules find the name. It normally begins after the blanks that follow the size or <DIR> word,
// but if those blanks reach column 40, it begins exactly there. In "01-28-98  02:42PM
// 1234   x" the size ends in column 38 and x stands in column 42, so the name is "  x", with the
// blanks of columns 40 and 41. A PM written apart from the time moves this column to 41. Unlike
// NetWare names, trailing blanks are kept. A size that is no number reads as 0, and a date that
// does not convert gives now; neither refuses the line.
const ParserRow kNtDosRows[] = {
    // A two-digit year of the current century more than a day ahead is of the century before:
    // 98 is 1998, no longer 2098.
    {"FolderNameFromColumn40", kDos, {"01-28-98  02:42PM       <DIR>          projects"}, true,
     {"projects", "0", "1998-01-28 14:42:00", "", "", true}},
    {"FileSizeBeforeName", kDos, {"01-28-98  02:42PM                 1234 file.txt"}, true,
     {"file.txt", "1234", "1998-01-28 14:42:00", "", "", false}},
    {"NameKeepsBlanksUntrimmed", kDos, {"01-28-98  02:42PM                 1234 my file.txt "}, true,
     {"my file.txt ", "1234", "1998-01-28 14:42:00", "", "", false}},
    {"IisFileOf97", kDos, {"11-14-97  04:21PM                  953 MYFILE.INI"}, true,
     {"MYFILE.INI", "953", "1997-11-14 16:21:00", "", "", false}},
    {"IisFolderWithBlanksOf00", kDos, {"01-01-00  12:00AM       <DIR>          Program Files"}, true,
     {"Program Files", "0", "2000-01-01", "", "", true}},
    {"IisFileOf69", kDos, {"07-20-69  08:17PM               123456 moon landing.txt"}, true,
     {"moon landing.txt", "123456", "1969-07-20 20:17:00", "", "", false}},
    {"IisFileOfThisYear", kDos, {"06-02-25  09:30AM                 4096 report 2025.xlsx"}, true,
     {"report 2025.xlsx", "4096", "2025-06-02 09:30:00", "", "", false}},
    // Whatever the clock or year format, the name follows the size or <DIR> word.
    {"TwentyFourHourFolderWithBlank", kDos, {"09-13-10  13:08       <DIR>          Program Files"}, true,
     {"Program Files", "0", "2010-09-13 13:08:00", "", "", true}},
    {"TwentyFourHourFileWithBlank", kDos, {"09-13-10  13:08    23 Control Panel.lnk"}, true,
     {"Control Panel.lnk", "23", "2010-09-13 13:08:00", "", "", false}},
    {"NameBeginningWithDigits", kDos, {"12-03-96  06:38  <DIR>   10 years and under"}, true,
     {"10 years and under", "0", "1996-12-03 06:38:00", "", "", true}},
    {"NonLatinNameWithBlank", kDos, {"09-13-10  13:08       <DIR>          Мои документы"}, true,
     {"Мои документы", "0", "2010-09-13 13:08:00", "", "", true}},
    {"FourDigitYearNonLatinName", kDos, {"09-13-2010  13:08    4096 シート 2.xls"}, true,
     {"シート 2.xls", "4096", "2010-09-13 13:08:00", "", "", false}},
    // Blanks after the size that reach column 40 stand before a name that begins with blanks.
    {"NameInColumn40KeepsLeadingBlanks", kDos, {"01-28-98  02:42PM                 1234   x"}, true,
     {"  x", "1234", "1998-01-28 14:42:00", "", "", false}},
    {"NothingAfterTheSizeNamesTheLastWord", kDos, {"01-28-98 02:42PM x"}, true,
     {"x", "0", "1998-01-28 14:42:00", "", "", false}},
    {"SizeBeyond32Bits", kDos, {"01-28-2024  02:42PM         5000000000 big.iso"}, true,
     {"big.iso", "5000000000", "2024-01-28 14:42:00", "", "", false}},
    {"ShortLineNameAfterLastBlank", kDos, {"01-28-98 10:00AM 5 a.txt"}, true,
     {"a.txt", "5", "1998-01-28 10:00:00", "", "", false}},
    {"DirMarkInAnyCase", kDos, {"12-31-99 12:00AM <dir> x"}, true, {"x", "0", "1999-12-31", "", "", true}},
    {"NoonPm", kDos, {"07-04-2020 12:30PM 1 n"}, true, {"n", "1", "2020-07-04 12:30:00", "", "", false}},
    {"TwentyFourHourClock", kDos, {"07-04-2020 23:05 1 n"}, true, {"n", "1", "2020-07-04 23:05:00", "", "", false}},
    {"ImpossibleDateGivesNow", kDos, {"13-45-98  02:42PM 1 a"}, true, {"a", "1", kNowText, "", "", false}},
    {"HourBeyondTwelveWithPmGivesNow", kDos, {"01-28-98 13:00PM 1 a"}, true, {"a", "1", kNowText, "", "", false}},
    {"LeadingBlankLeavesTheTimeOut", kDos, {" 01-28-98 02:42PM 1 a"}, true, {"a", "1", "1998-01-28", "", "", false}},
    {"NotANumberSizeIsZero", kDos, {"01-28-98 02:42PM 12ab a"}, true,
     {"a", "0", "1998-01-28 14:42:00", "", "", false}},
    // Digits grouped in threes by ',' or '.' read as the number.
    {"SizeGroupedByACommaIsTheNumber", kDos, {"01-28-98 02:42PM 1,234 a"}, true,
     {"a", "1234", "1998-01-28 14:42:00", "", "", false}},
    {"SizeGroupedByCommas", kDos, {"04-08-14  03:09PM  1,234,567 bigfile.bin"}, true,
     {"bigfile.bin", "1234567", "2014-04-08 15:09:00", "", "", false}},
    {"SizeGroupedByDots", kDos, {"04-08-14  15:09  12.345.678 big file.bin"}, true,
     {"big file.bin", "12345678", "2014-04-08 15:09:00", "", "", false}},
    {"GroupsNotOfThreeAreNoNumber", kDos, {"04-08-14  15:09  1,23,456 a"}, true,
     {"a", "0", "2014-04-08 15:09:00", "", "", false}},
    {"MixedSeparatorsAreNoNumber", kDos, {"04-08-14  15:09  1,234.567 a"}, true,
     {"a", "0", "2014-04-08 15:09:00", "", "", false}},
    // AM or PM written apart from the time belongs to it; the size or <DIR> and the name follow.
    {"ClockMarkApartFile", kDos, {"04-08-14  03:09 PM       1234 readme.txt"}, true,
     {"readme.txt", "1234", "2014-04-08 15:09:00", "", "", false}},
    {"ClockMarkApartFolder", kDos, {"04-08-14  10:30 AM       <DIR> somedir"}, true,
     {"somedir", "0", "2014-04-08 10:30:00", "", "", true}},
    {"ClockMarkApartMidnightHour", kDos, {"04-08-14  12:05 AM  5 a"}, true, {"a", "5", "2014-04-08 00:05:00", "", "", false}},
    {"ClockMarkApartNoonHour", kDos, {"04-08-14  12:05 PM  5 a"}, true, {"a", "5", "2014-04-08 12:05:00", "", "", false}},
    {"ClockMarkApartInLowerCase", kDos, {"04-08-14  03:09 pm  5 a b.txt"}, true,
     {"a b.txt", "5", "2014-04-08 15:09:00", "", "", false}},
    {"ClockMarkApartFourDigitYearGroupedSize", kDos, {"04-08-2014  03:09 PM  1,234,567 big file.bin"}, true,
     {"big file.bin", "1234567", "2014-04-08 15:09:00", "", "", false}},
    {"ClockMarkApartNameOfTheMark", kDos, {"04-08-14  03:09 PM  5 PM notes.txt"}, true,
     {"PM notes.txt", "5", "2014-04-08 15:09:00", "", "", false}},
    {"ClockMarkApartIisColumnsMoveWithIt", kDos, {"01-01-00  12:00 AM       <DIR>          Program Files"}, true,
     {"Program Files", "0", "2000-01-01", "", "", true}},
    {"ClockMarkApartIisNameKeepsLeadingBlanks", kDos, {"01-28-98  02:42 PM                 1234   x"}, true,
     {"  x", "1234", "1998-01-28 14:42:00", "", "", false}},
    {"ClockMarkApartAfterHourBeyondTwelveGivesNow", kDos, {"01-28-98 13:00 PM 1 a"}, true,
     {"a", "1", kNowText, "", "", false}},
    {"MarkWordAfterTheSizeIsTheName", kDos, {"04-08-14  15:09  5 AM"}, true,
     {"AM", "5", "2014-04-08 15:09:00", "", "", false}},
    {"NoBlankIsNoEntry", kDos, {"garbage"}, false, {}},
    {"BlankOnlyAtTheEndIsNoEntry", kDos, {"01-28-98 "}, false, {}},
};
INSTANTIATE_TEST_SUITE_P(NtDos, ParserRowTest, ::testing::ValuesIn(kNtDosRows), RuleName());

constexpr auto kMvs = TFtpServerType::fstMvs;

// The first word is skipped, the second becomes the size text, the third the date and the tenth
// the name. An eleventh word changes nothing, as "USER.DATA X" shows. The heading also has ten
// words, so counting words is not enough to refuse it. Dates fall into two groups: a word that is
// not three numbers, such as **NONE** or 2000/11, gives today, whereas 2000/13/45 has the right
// form but names no day, and the whole line is refused.
const ParserRow kMvsRows[] = {
    // The data-set name is the tenth and last word, which now reads as that word.
    {"LastWordIsTheName", kMvs, {"WYNS01 3390   2000/11/23  1   15  FB      80 27920  PS  USER.DATA"}, true,
     {"USER.DATA", "3390", "2000-11-23", "", "----------", false}},
    {"SequentialDataSet", kMvs, {"SAVE00 3390   2004/06/23  1    1  FB     128  6144  PS    INCOMING.RPTBM023.D061704"},
     true, {"INCOMING.RPTBM023.D061704", "3390", "2004-06-23", "", "----------", false}},
    {"PartitionedDataSet", kMvs, {"WORK07 3390   2024/02/29  2   45  FB      80  3120  PO  PAYROLL.SOURCE.CNTL"}, true,
     {"PAYROLL.SOURCE.CNTL", "3390", "2024-02-29", "", "----------", false}},
    {"ExtendedPartitionedDataSet", kMvs, {"WORK07 3390   2023/12/01  1    3  U        0  6144  PO-E  PAYROLL.LOADLIB"},
     true, {"PAYROLL.LOADLIB", "3390", "2023-12-01", "", "----------", false}},
    {"NeverReferencedGivesToday", kMvs, {"WORK08 3390   **NONE**    1   15  VB   32756 32760  PS  PAYROLL.EMPTY.LOG"},
     true, {"PAYROLL.EMPTY.LOG", "3390", kTodayText, "", "----------", false}},
    {"MigratedWithNameLastIsNoEntry", kMvs, {"Migrated                                                PAYROLL.OLD.DATA"},
     false, {}},
    {"NameBeforeAnotherWord", kMvs, {"WYNS01 3390   2000/11/23  1   15  FB      80 27920  PS  USER.DATA X"},
     true, {"USER.DATA", "3390", "2000-11-23", "", "----------", false}},
    {"HeadingIsNoEntry", kMvs, {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"}, false, {}},
    {"MigratedIsNoEntry", kMvs, {"MIGRATED                                                    USER.OLD"}, false, {}},
    {"DateNotNumbersGivesToday", kMvs, {"WYNS01 3390 **NONE** 1 15 FB 80 27920 PS USER.DATA X"}, true,
     {"USER.DATA", "3390", kTodayText, "", "----------", false}},
    {"ShortDateWordGivesToday", kMvs, {"WYNS01 3390 2000/11 1 15 FB 80 27920 PS USER.DATA X"}, true,
     {"USER.DATA", "3390", kTodayText, "", "----------", false}},
    {"ImpossibleDateIsNoEntry", kMvs, {"WYNS01 3390 2000/13/45 1 15 FB 80 27920 PS USER.DATA X"}, false, {}},
};
INSTANTIATE_TEST_SUITE_P(Mvs, ParserRowTest, ::testing::ValuesIn(kMvsRows), RuleName());

constexpr auto kVm = TFtpServerType::fstVm;

// Words are taken by position with no check of their meaning: the first two joined by a dot, the
// fourth as size, the seventh and eighth as date. "A B C D E F G H" therefore gives "A.B", "D" and
// "G H". Missing words count as empty while the joining characters stay, which is why "x" gives
// the name "x." and a date of one blank. No row here expects a refusal.
const ParserRow kVmRows[] = {
    {"NameTypeSizeAndDateWords", kVm, {"PROFILE  EXEC  V  80  12  1  1999-01-10 12:34:56 DISK"}, true,
     {"PROFILE.EXEC", "80", "1999-01-10 12:34:56", "", "", false}},
    // The eighth word ends the line and reads as that word.
    {"DateWordsAsTheyStand", kVm, {"A B C D E F G H"}, true, {"A.B", "D", "G H", "", "", false}},
    {"TimeLastOnTheLine", kVm, {"README   TEXT     V         72         30          1 2009-11-02 08:15:44"}, true,
     {"README.TEXT", "72", "2009-11-02 08:15:44", "", "", false}},
    // A single word is the first and last word, and reads as itself.
    {"EveryLineIsAnEntry", kVm, {"x"}, true, {"x.", "", " ", "", "", false}},
};
INSTANTIATE_TEST_SUITE_P(Vm, ParserRowTest, ::testing::ValuesIn(kVmRows), RuleName());

constexpr auto kVps = TFtpServerType::fstVmVps;

// The name is a dot and the second word, the size is the third word, and the date is the eighth
// word followed by the seventh: "10:30 01/10/99" comes out as "01/10/99 10:30". Summary lines are
// recognised by their text, not by their shape, and case counts: "totals:" is refused, but
// "TOTALS: 3 files here" is read as an entry named ".3" with the size "files".
const ParserRow kVmVpsRows[] = {
    {"DotAndSecondWord", kVps, {"USR01 PROFILE 12 F 80 1 10:30 01/10/99 VOL1"}, true,
     {".PROFILE", "12", "01/10/99 10:30", "", "", false}},
    {"DateLastOnTheLine", kVps, {"USR01 PROFILE 12 F 80 1 10:30 01/10/99"}, true,
     {".PROFILE", "12", "01/10/99 10:30", "", "", false}},
    {"EqualsSignIsNoEntry", kVps, {"TRACKS = 12"}, false, {}},
    {"TotalsIsNoEntry", kVps, {"   totals: 3 files"}, false, {}},
    {"RfTrksIsNoEntry", kVps, {"12 rf trks used"}, false, {}},
    {"TrackLimitIsNoEntry", kVps, {"track limit 900"}, false, {}},
    {"SummaryWordsAreCaseSensitive", kVps, {"TOTALS: 3 files here"}, true, {".3", "files", " ", "", "", false}},
};
INSTANTIATE_TEST_SUITE_P(VmVps, ParserRowTest, ::testing::ValuesIn(kVmVpsRows), RuleName());

constexpr auto kHp = TFtpServerType::fstHp3000;

// Columns 1 to 61, padded, then the name from column 62.
std::string Hp3000Line(std::string columns, const std::string& name) {
    // resize() pads a short text but also cuts a long one, so `columns` must hold at most 61
    // characters or its end is lost without notice.
    columns.resize(61, ' ');
    return columns + name;
}

const ParserRow kHp3000Rows[] = {
    {"FMarkInColumn16IsFile", kHp, {Hp3000Line("FOO       80B  FA          10         10   1", "FOO.PUB")},
     true, {"FOO.PUB", "10", kTodayText, "", "----------", false}},
    {"ThreeLeadingBlanksGetPlaceholderWord", kHp, {Hp3000Line("          80B  FA   11   22", "BAR")}, true,
     {"BAR", "11", kTodayText, "", "----------", false}},
    {"OtherMarkIsFolder", kHp, {Hp3000Line("GROUP1         D", "GROUP1")}, true,
     {"GROUP1", "", "", "", "----------", true}},
    {"LineShorterThan16IsFolder", kHp, {"SHORT"}, true, {"", "", "", "", "----------", true}},
    // The fourth word ends the line and reads as that word.
    {"SizeLastOnTheLine", kHp, {"LOG            F 1 250"}, true, {"", "250", kTodayText, "", "----------", false}},
    {"NameUntrimmed", kHp, {Hp3000Line("N    1    2  9 F  3", " N ")}, true,
     {" N ", "9", kTodayText, "", "----------", false}},
    {"LogicalRecordHeadingIsNoEntry", kHp, {"FILENAME  CODE  ------------LOGICAL RECORD-----------"}, false, {}},
    {"LimitHeadingIsNoEntry", kHp, {"                  SIZE  TYP        EOF      LIMIT R/B"}, false, {}},
    {"PathHeadingIsNoEntry", kHp, {"PATH= /SYS/PUB/"}, false, {}},
};
INSTANTIATE_TEST_SUITE_P(Hp3000, ParserRowTest, ::testing::ValuesIn(kHp3000Rows), RuleName());

constexpr auto kOs2 = TFtpServerType::fstOs2;

// The parser looks for a date word with a time word right behind it, and both the name and the
// folder mark depend on that pair. DIR counts only in front of it, so "587823 RSA DIR 01-08-97" is
// a folder and a file called DIR.TXT is not. Without the pair the name is empty and the third and
// fourth words stand in as the date text: "1234 A 10:30 a.txt" gives "10:30 a.txt". Date words are
// joined by one blank and not converted, so the two-digit year remains.
const ParserRow kOs2Rows[] = {
    // The name is the text after the time that follows the date, no longer the whole line.
    {"NameAfterTheTime", kOs2, {"        1234      A          01-15-98   10:30  NAME.TXT"}, true,
     {"NAME.TXT", "1234", "01-15-98 10:30", "", "----------", false}},
    // Everything after the time is the name, so "X" now belongs to it.
    {"NameAfterTimeKeepsInnerBlanks", kOs2, {"  0  DIR  01-15-98  10:30  X  FOLDER NAME "}, true,
     {"X  FOLDER NAME", "0", "01-15-98 10:30", "", "d---------", true}},
    {"DirInAnyCase", kOs2, {"0 dir 01-15-98 10:30 X f g"}, true,
     {"X f g", "0", "01-15-98 10:30", "", "d---------", true}},
    {"ServerFile", kOs2, {"             65201      A          08-04-11   10:24  csort.exe"}, true,
     {"csort.exe", "65201", "08-04-11 10:24", "", "----------", false}},
    {"ServerFolderWithBlanks", kOs2, {"                 0           DIR   05-12-97   16:44  Maintenance  Desktop"}, true,
     {"Maintenance  Desktop", "0", "05-12-97 16:44", "", "d---------", true}},
    {"FourDigitYear", kOs2, {"            149473      A          11-17-2001 16:07  POPUPLOG.OS2"}, true,
     {"POPUPLOG.OS2", "149473", "11-17-2001 16:07", "", "----------", false}},
    {"NoDateAndTimeGivesNoName", kOs2, {"   1234   A   backup copy"}, true,
     {"", "1234", "backup copy", "", "----------", false}},
    {"DirInALaterAttributeWord", kOs2, {"587823    RSA    DIR   01-08-97   13:58  OS2KRNL"}, true,
     {"OS2KRNL", "587823", "01-08-97 13:58", "", "d---------", true}},
    {"OtherAttributeWordsGiveAFile", kOs2, {"587823    RSA    A   01-08-97   13:58  OS2LDR"}, true,
     {"OS2LDR", "587823", "01-08-97 13:58", "", "----------", false}},
    {"DirAfterTheDateIsNoFolder", kOs2, {"12    A   01-08-97   13:58  DIR.TXT"}, true,
     {"DIR.TXT", "12", "01-08-97 13:58", "", "----------", false}},
    {"TimeNotAfterADateGivesNoName", kOs2, {"   1234   A   10:30  a.txt"}, true,
     {"", "1234", "10:30 a.txt", "", "----------", false}},
};
INSTANTIATE_TEST_SUITE_P(Os2, ParserRowTest, ::testing::ValuesIn(kOs2Rows), RuleName());

constexpr auto kVms = TFtpServerType::fstVmsMultinet;

// A line that is a single word with a semicolon is kept as a pending name and reported as no
// entry; the next line is then read as if it followed that name. The name is used once, so
// "B.TXT;2" on a third line keeps its own. Two words already make an entry. Of "12/24" only the 12
// is taken, and the time of day never reaches the date text. A one-digit day, as in 2-JUL-2003,
// gives today, while an unknown month or 31-FEB refuses the line.
const ParserRow kVmsRows[] = {
    {"FileWithUsedBlocks", kVms,
     {"README.TXT;3          12/24      10-JAN-2000 12:34:56  [GROUP,OWNER]  (RWED,RWED,RE,)"}, true,
     {"README.TXT;3", "12", "2000-01-10", "", "----------", false}},
    {"DirInNameIsFolder", TFtpServerType::fstVmsUcx, {"SUBDIR.DIR;1   1/3   10-JAN-2000 12:34:56 [G,O] (RWE,RWE,RE,E)"},
     true, {"SUBDIR.DIR;1", "1", "2000-01-10", "", "----------", true}},
    {"WrappedNameLineIsNoEntry", kVms, {"A-VERY-LONG-NAME.TXT;1"}, false, {}},
    {"WrappedNameJoinsNextLine", kVms,
     {"A-VERY-LONG-NAME.TXT;1", "      12/24  10-JAN-2000 12:34:56 [G,O] (RWED,RWED,RE,)"}, true,
     {"A-VERY-LONG-NAME.TXT;1", "12", "2000-01-10", "", "----------", false}},
    // A name line and a next line that starts at the margin join with a blank between them.
    {"WrappedNameJoinsALineAtTheMargin", kVms,
     {"41-VMS-MULTILINE-FILE;1", "10     2-JUL-2003 10:30:08.59  [FTP_CLIENT,SCOT]  (RWED,RWED,RE,)"}, true,
     {"41-VMS-MULTILINE-FILE;1", "10", kTodayText, "", "----------", false}},
    {"PendingUsedOnlyOnce", kVms,
     {"LONG.TXT;1", "   1/2  10-JAN-2000 12:00 [G,O] (R)", "B.TXT;2  3/4  11-FEB-2001 12:00 [G,O] (R)"}, true,
     {"B.TXT;2", "3", "2001-02-11", "", "----------", false}},
    {"ServerFileWithoutOwner", kVms, {"README.TXT;4               2  18-APR-2000 10:40:39.90"}, true,
     {"README.TXT;4", "2", "2000-04-18", "", "----------", false}},
    {"ServerFolder", kVms, {"PUB.DIR;1                  1  18-APR-2000 10:40:39.90"}, true,
     {"PUB.DIR;1", "1", "2000-04-18", "", "----------", true}},
    {"ServerWrappedName", kVms,
     {"THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12", "                          11  19-APR-2000 11:02:05.12"}, true,
     {"THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12", "11", "2000-04-19", "", "----------", false}},
    // The date word ends the line and reads as that word.
    {"DateLastOnTheLine", kVms, {"NOTES.TXT;2   3   05-MAY-2001"}, true,
     {"NOTES.TXT;2", "3", "2001-05-05", "", "----------", false}},
    {"TwoWordsAreNoWrappedName", kVms, {"NOTES.TXT;2   3"}, true,
     {"NOTES.TXT;2", "3", kTodayText, "", "----------", false}},
    {"HeadingWithoutSemicolonIsNoEntry", kVms, {"Directory DISK$USER:[FOO]"}, false, {}},
    {"TabsAndBackspacesAreBlanks", kVms, {"X.TXT;1\t5/8\t10-JAN-2000\b12:00:00\t[G,O]"}, true,
     {"X.TXT;1", "5", "2000-01-10", "", "----------", false}},
    {"OneDigitDayGivesToday", kVms, {"X.TXT;1 1/2  1-JAN-2000 12:00:00 [G,O] (R)"}, true,
     {"X.TXT;1", "1", kTodayText, "", "----------", false}},
    {"UnknownMonthIsNoEntry", kVms, {"X.TXT;1 1/2 10-XXX-2000 12:00:00 [G,O] (R)"}, false, {}},
    {"ImpossibleDateIsNoEntry", kVms, {"X.TXT;1 1/2 31-FEB-2000 12:00:00 [G,O] (R)"}, false, {}},
    {"MonthNameInAnyCase", kVms, {"X.TXT;1 7 10-jan-2000 12:00:00 [G,O] (R)"}, true,
     {"X.TXT;1", "7", "2000-01-10", "", "----------", false}},
};
INSTANTIATE_TEST_SUITE_P(Vms, ParserRowTest, ::testing::ValuesIn(kVmsRows), RuleName());

}  // namespace
}  // namespace listing_test
