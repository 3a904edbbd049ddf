/*
 * Checks the whole way from received bytes to rows of files and folders: the bytes are split into
 * lines, the raw lines kept, the server type detected if it is automatic, the lines parsed and the
 * names matched against a mask. TakeListing does this for a listing held in memory.
 * ListingReceiver does it piece by piece, with Take for each piece, then Finish, then the queries,
 * and TakeResult last. The clock is fixed, so that dates without a year come out the same on any
 * day.
 */
#include "ftpclient/listing/remote_listing.h"

#include "listing_test_support.h"

namespace {

using namespace ftpclient;
using listing_test::FixedContext;
using Lines = std::vector<std::string>;

// The type is both input and output: fstAuto is replaced by what was detected, so a second call
// with the same variable starts from that type.
ListingResult Take(std::string_view data, TFtpServerType& type, std::string_view mask = "",
                   bool dataEnded = true, bool parseLines = true) {
    ListingResult result;
    TakeListing({data, dataEnded, parseLines}, mask, type, FixedContext(), result);
    return result;
}

// Five lines but four entries, as "total 12" is kept only as a raw line. One date has a year in
// place of the time, one entry is a link, and B.TXT comes last in capitals, so that sorting or
// ignoring case would change the results.
const char kUnixListing[] =
    "total 12\r\n"
    "-rw-r--r--   1 u  g   1234 Jan 10 12:34 a.txt\r\n"
    "drwxr-xr-x   2 u  g    512 Mar  3  1999 docs\r\n"
    "lrwxrwxrwx   1 u  g     11 Jan 10 12:34 latest -> release-2\r\n"
    "-rw-r--r--   1 u  g     77 Jan 10 12:34 B.TXT\r\n";

TEST(TakeListing, FillsTheListsInListingOrderAndDetectsUnix) {
    auto type = TFtpServerType::fstAuto;
    ListingResult lists = Take(kUnixListing, type);
    EXPECT_EQ(type, TFtpServerType::fstUnix);
    EXPECT_EQ(lists.RawListing.size(), 5u);
    EXPECT_EQ(lists.RawListing[0], "total 12");
    EXPECT_EQ(lists.FileNames(), (Lines{"a.txt", "B.TXT"}));
    EXPECT_EQ(lists.FileSizes(), (Lines{"1234", "77"}));
    // The year is missing in the listing. 10 January lies before the fixed day, 15 June 2025, so
    // it is taken as 2025.
    EXPECT_EQ(lists.FileDates(), (Lines{"2025-01-10 12:34:00", "2025-01-10 12:34:00"}));
    EXPECT_EQ(lists.FileAttributes(), (Lines{"-rw-r--r--", "-rw-r--r--"}));
    EXPECT_EQ(lists.FileLinks(), (Lines{"", ""}));
    // The link is listed among the folders, with " -> release-2" cut from its name.
    EXPECT_EQ(lists.DirNames(), (Lines{"docs", "latest"}));
    EXPECT_EQ(lists.DirSizes(), (Lines{"512", "11"}));
    EXPECT_EQ(lists.DirDates(), (Lines{"1999-03-03", "2025-01-10 12:34:00"}));
    // The target is not reported here either: the text stays empty for latest as well.
    EXPECT_EQ(lists.DirLinks(), (Lines{"", ""}));
}

// The lists above are columns of these rows: one row per entry keeps its texts together.
TEST(TakeListing, KeepsEachEntryAsOneRow) {
    auto type = TFtpServerType::fstUnix;
    const ListingResult lists = Take(kUnixListing, type);
    struct Expected {
        // Refers to a list inside the result, so the result has to outlive the table.
        const std::vector<ListingRow>& rows;
        std::size_t index;
        const char *name, *size, *date, *attributes;
    };
    const Expected expected[] = {
        {lists.Files, 0, "a.txt", "1234", "2025-01-10 12:34:00", "-rw-r--r--"},
        {lists.Files, 1, "B.TXT", "77", "2025-01-10 12:34:00", "-rw-r--r--"},
        {lists.Dirs, 0, "docs", "512", "1999-03-03", "drwxr-xr-x"},
        {lists.Dirs, 1, "latest", "11", "2025-01-10 12:34:00", "lrwxrwxrwx"},
    };
    // A fatal check, since the loop below indexes the rows and a missing one would be read past
    // the end.
    ASSERT_EQ(lists.Files.size(), 2u);
    ASSERT_EQ(lists.Dirs.size(), 2u);
    for (const Expected& row : expected) {
        const ListingRow& got = row.rows[row.index];
        EXPECT_EQ(got.name, row.name);
        EXPECT_EQ(got.size, row.size) << row.name;
        EXPECT_EQ(got.date, row.date) << row.name;
        EXPECT_EQ(got.attributes, row.attributes) << row.name;
    }
}

struct MaskRow {
    const char* rule;
    const char* mask;
    Lines files;
    Lines dirs;
};

// The mask is matched against the whole text "latest -> release-2", before the target is cut off.
// So "lat*" and "*release-2" both keep the link, while "rel*" does not, as a match has to start at
// the first character. Folders are filtered like files: "*.txt" drops docs, and B.TXT because of
// its case.
const MaskRow kMaskRows[] = {
    {"EmptyMaskKeepsAll", "", {"a.txt", "B.TXT"}, {"docs", "latest"}},
    {"BlankMaskKeepsAll", "  ", {"a.txt", "B.TXT"}, {"docs", "latest"}},
    {"MaskIsCaseSensitive", "*.txt", {"a.txt"}, {}},
    {"MaskSeesNameBeforeTargetIsStripped", "lat*", {}, {"latest"}},
    {"TargetIsNoPartOfTheMatch", "rel*", {}, {}},
    {"WholeNameWithTargetMatches", "*release-2", {}, {"latest"}},
};

class ListingMask : public ::testing::TestWithParam<MaskRow> {};
TEST_P(ListingMask, KeepsOnlyMatchingNames) {
    auto type = TFtpServerType::fstUnix;
    ListingResult lists = Take(kUnixListing, type, GetParam().mask);
    EXPECT_EQ(lists.FileNames(), GetParam().files);
    EXPECT_EQ(lists.DirNames(), GetParam().dirs);
    // The mask filters entries only; the raw listing keeps all its lines.
    EXPECT_EQ(lists.RawListing.size(), 5u);
}
INSTANTIATE_TEST_SUITE_P(Rows, ListingMask, ::testing::ValuesIn(kMaskRows), listing_test::RuleName());

TEST(TakeListing, DosListingInAutomaticModeIsDetectedAndParsed) {
    auto type = TFtpServerType::fstAuto;
    ListingResult lists = Take("01-28-98  02:42PM       <DIR>          projects\n"
                               "01-28-98  02:42PM                 1234 file.txt\n",
                               type);
    EXPECT_EQ(type, TFtpServerType::fstNtDos);
    EXPECT_EQ(lists.DirNames(), (Lines{"projects"}));
    // The <DIR> mark stands where a size would be, so the folder gets the text "0".
    EXPECT_EQ(lists.DirSizes(), (Lines{"0"}));
    EXPECT_EQ(lists.FileNames(), (Lines{"file.txt"}));
}

TEST(TakeListing, EmptyListingInAutomaticModeSettlesOnUnixAndKeepsIt) {
    auto type = TFtpServerType::fstAuto;
    ListingResult lists = Take("", type);
    EXPECT_EQ(type, TFtpServerType::fstUnix);
    EXPECT_TRUE(lists.RawListing.empty());
    // The type is no longer fstAuto after the first call, so even a clear DOS line does not change
    // it.
    Take("01-28-98  02:42PM       <DIR>          projects\r\n", type);
    EXPECT_EQ(type, TFtpServerType::fstUnix);
}

TEST(TakeListing, SetTypeIsNotDetectedAgain) {
    auto type = TFtpServerType::fstNtDos;
    ListingResult lists = Take(kUnixListing, type);
    EXPECT_EQ(type, TFtpServerType::fstNtDos);
}

TEST(TakeListing, TypesWithoutParserGiveNoEntries) {
    // The raw lines are kept for these types as well; only the entries are left out.
    for (auto type : {TFtpServerType::fstMac, TFtpServerType::fstQvt, TFtpServerType::fstNcsa, TFtpServerType{10}}) {
        ListingResult lists = Take(kUnixListing, type);
        EXPECT_TRUE(lists.FileNames().empty() && lists.DirNames().empty());
        EXPECT_EQ(lists.RawListing.size(), 5u);
    }
}

TEST(TakeListing, UnterminatedLastLineIsListedWhenTheDataEnded) {
    auto type = TFtpServerType::fstUnix;
    const char data[] = "-rw-r--r--   1 u  g      1 Jan 10 12:34 a\r\n-rw-r--r--   1 u  g      2 Jan 10 12:34 b";
    EXPECT_EQ(Take(data, type).FileNames(), (Lines{"a", "b"}));
    // After a broken transfer there is no telling whether the last line is whole, so it is
    // dropped, although it happens to be complete here.
    EXPECT_EQ(Take(data, type, "", /*dataEnded=*/false).FileNames(), (Lines{"a"}));
}

TEST(TakeListing, CancelledListingKeepsRawLinesAndDetectsButParsesNothing) {
    auto type = TFtpServerType::fstAuto;
    ListingResult lists = Take("01-28-98  02:42PM       <DIR>          projects\r\n", type, "", true,
                               /*parseLines=*/false);
    EXPECT_EQ(type, TFtpServerType::fstNtDos);
    EXPECT_EQ(lists.RawListing.size(), 1u);
    EXPECT_TRUE(lists.DirNames().empty());
}

TEST(TakeListing, UnixLinesWithoutLinkCountGetADummyOne) {
    const char data[] = "-rw-r--r--     owner 1234 Jan 10 12:34 f\r\n";
    auto type = TFtpServerType::fstUnix;
    ListingResult lists = Take(data, type);
    EXPECT_EQ(lists.FileSizes(), (Lines{"1234"}));
    // The dummy count goes only into the text that is parsed; the raw line stays as it came.
    EXPECT_EQ(lists.RawListing, (Lines{"-rw-r--r--     owner 1234 Jan 10 12:34 f"}));
    auto unnamedUnix = TFtpServerType{3};  // parsed as UNIX, but only fstUnix gets the dummy
    // Without the dummy the columns are one word short, and the day, 10, ends up as the size in
    // place of 1234.
    EXPECT_EQ(Take(data, unnamedUnix).FileSizes(), (Lines{"10"}));
}

TEST(TakeListing, BadLinesSpoilOnlyThemselves) {
    auto type = TFtpServerType::fstUnix;
    ListingResult lists = Take("-rw-r--r--   1 u  g      1 Jan 10 12:34 a\n"
                               "x\n"
                               "-rw-r--r--\n"
                               "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\n"
                               "-rw-r--r--   1 u  g      1 Feb 30 12:34 b\n"
                               "-rw-r--r--   1 u  g\n"
                               "-rw-r--r--   1 u  g      3 Jan 10 12:34 c\n",
                               type);
    EXPECT_EQ(lists.FileNames(), (Lines{"a", "b", "c"}));
    // 30 February is no date. The entry is still kept, with the current time of the fixed clock in
    // its place.
    EXPECT_EQ(lists.FileDates()[1], listing_test::kNowText);
}

TEST(TakeListing, VmsWrappedNameJoinsAcrossLinesButNotAcrossListings) {
    auto type = TFtpServerType::fstVmsUcx;
    // The first name stands alone on its line and gets its size and date from the line below. The
    // last name still waits for such a line when the listing ends, so it gives no entry.
    ListingResult first = Take("A-VERY-LONG-NAME.TXT;1\r\n      12/24  10-JAN-2000 12:34:56 [G,O] (RWED)\r\n"
                               "ANOTHER-LONG-NAME.TXT;1\r\n",
                               type);
    EXPECT_EQ(first.FileNames(), (Lines{"A-VERY-LONG-NAME.TXT;1"}));
    // The same type, but a new listing: the name left waiting before must not be joined to this
    // line.
    ListingResult second = Take("B.TXT;2  3/4  11-FEB-2001 12:00 [G,O] (R)\r\n", type);
    EXPECT_EQ(second.FileNames(), (Lines{"B.TXT;2"}));
}

TEST(TakeListing, LineEndsInsideALineSplitItAsTheSavedFileWould) {
    auto type = TFtpServerType::fstUnix;
    ListingResult lists = Take("-rw-r--r--   1 u  g      1 Jan 10 12:34 a\r"
                               "-rw-r--r--   1 u  g      2 Jan 10 12:34 b\n",
                               type);
    // A lone CR does not end a received line, so there is one raw line. It is split at the CR only
    // when it is parsed, which gives two entries.
    EXPECT_EQ(lists.RawListing.size(), 1u);
    EXPECT_EQ(lists.FileNames(), (Lines{"a", "b"}));
}

TEST(TakeListing, ReplacesWhatTheListsHeld) {
    auto type = TFtpServerType::fstUnix;
    ListingResult lists;
    TakeListing({kUnixListing}, "", type, FixedContext(), lists);
    // This listing has one file and no folder, so anything kept from the first call would show in
    // the checks.
    TakeListing({"-rw-r--r--   1 u  g      1 Jan 10 12:34 only\n"}, "", type, FixedContext(), lists);
    EXPECT_EQ(lists.FileNames(), (Lines{"only"}));
    EXPECT_TRUE(lists.DirNames().empty());
    EXPECT_EQ(lists.RawListing.size(), 1u);
}

// The listing fed to the one pass in the given pieces: every received line, the raw lines, the
// names in order (folders marked with a slash) and the type.
struct OnePass {
    Lines received, raw, names;
    TFtpServerType type;
    bool operator==(const OnePass&) const = default;
};

// The result is gathered in a fixed order: Finish first, because the last line may have no end,
// then the lines and the type, and TakeResult last because it hands over the lists.
OnePass FeedInPieces(const std::vector<std::string_view>& pieces, TFtpServerType type, bool dataEnded = true) {
    ListingReceiver listing("", type, FixedContext());
    for (std::string_view piece : pieces) listing.Take(piece);
    listing.Finish(dataEnded, true);
    OnePass pass;
    listing.ForEachLine([&](std::string_view line) { pass.received.emplace_back(line); });
    pass.type = listing.ServerType();
    ListingResult lists = listing.TakeResult();
    pass.raw = lists.RawListing;
    // Folders go in before files, whatever their order in the listing: the lines a, d, b give
    // "d/", "a", "b".
    for (const auto& name : lists.DirNames()) pass.names.push_back(name + "/");
    // One copy is held, so that begin and end below belong to the same list.
    const TStringList files = lists.FileNames();
    pass.names.insert(pass.names.end(), files.begin(), files.end());
    return pass;
}

// Lets a failed comparison print readable lines instead of the bytes of the object. It has to be
// in the namespace of OnePass to be found by the test library.
std::ostream& operator<<(std::ostream& out, const OnePass& pass) {
    return out << ::testing::PrintToString(pass.received) << " " << ::testing::PrintToString(pass.raw) << " "
               << ::testing::PrintToString(pass.names) << " type " << static_cast<int>(pass.type);
}

struct OnePassRow {
    const char* rule;
    std::string data;
    // The type the receiver starts with; the one it ends with is part of expected.
    TFtpServerType type;
    bool dataEnded;
    OnePass expected;
};

// These texts have to stay above kOnePassRows, which copies them: objects in one source file are
// initialised in the order of their definitions.
const std::string kA = "-rw-r--r--   1 u  g      1 Jan 10 12:34 a";
const std::string kB = "-rw-r--r--   1 u  g      2 Jan 10 12:34 b";
const std::string kD = "drwxr-xr-x   2 u  g    512 Mar  3  1999 d";
const std::string kDosDir = "01-28-98  02:42PM       <DIR>          projects";
// Its first ten characters, the date and two blanks, are also used in the table to build a line
// with the <DIR> mark in an unusual place.
const std::string kDosFile = "01-28-98  02:42PM                 1234 file.txt";
const std::string kNetwareDir = "d [RWCEAFMS] ftpadmin                          512 Jun 25  2007 pandora";
const std::string kNetwareFile = "- [RWCEAFMS] ftpadmin                         1234 Jan 03 09:15 notes.txt";
// The long name fills a line by itself and its columns follow on the next one. The first and last
// lines give no entries, and PUB.DIR;1 counts as a folder.
const Lines kVmsLines = {"Directory ANONYMOUS_ROOT:[000000]",
                         "README.TXT;4               2  18-APR-2000 10:40:39.90",
                         "THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12",
                         "                          11  19-APR-2000 11:02:05.12",
                         "PUB.DIR;1                  1  18-APR-2000 10:40:39.90",
                         "Total of 3 files, 14 blocks."};
// The columns stand at different offsets from line to line, with a 24-hour clock and once a
// four-digit year. A number after a <DIR> mark belongs to the name, as in "10 years and under",
// while 23 before "Control Panel.lnk" is the size. The last name has multi-byte characters, so
// some cuts fall inside one.
const Lines kDosShiftedLines = {"09-13-10  13:08       <DIR>          Program Files",
                                "09-13-10  13:08    23 Control Panel.lnk",
                                "12-03-96  06:38  <DIR>   10 years and under",
                                "09-13-2010  13:08    4096 シート 2.xls"};
// The double blank in "Shared  Files" has to survive, so the name must be taken from the line as
// it stands and not put together from its words.
const Lines kNetwareBlankNameLines = {"- [RWCEAFMS] rwinston    19968 Mar 12 15:20 Executive Summary.doc",
                                      "d [RWCEAFMS] rwinston      512 Mar 12 15:20 Shared  Files"};
// DIR is the second attribute word of the first line, after RSA, so looking only at the first
// would make it a file.
const Lines kOs2AttributeLines = {"587823    RSA    DIR   01-08-97   13:58  OS2KRNL",
                                  "             65201      A          08-04-11   10:24  csort.exe"};
// The line that continues the wrapped name begins at the margin with its number, so indentation
// cannot tell it from a new entry. The name begins with digits too.
const Lines kVmsMarginLines = {"41-VMS-MULTILINE-FILE;1",
                               "10     2-JUL-2003 10:30:08.59  [FTP_CLIENT,SCOT]  (RWED,RWED,RE,)",
                               "PUB.DIR;1                  1  18-APR-2000 10:40:39.90"};
// The name cannot be found by counting words from the left, since owners and groups may hold
// blanks and a date may lack its time: zxJDBC-2.0.1b1.zip is the seventh word of its line,
// notas_servico the eighth and .metadata the tenth. The date is the fixed point, with the size
// before it and the name behind it.
const Lines kUnixAroundTheDateLines = {"total 24",
                                      "drwxrwxrwx 2 root root  4096 2012-02-07 00:31 notas_servico",
                                      "-rw-r-----   1 neeme neeme   346 2005-04-08 11:22 services.vsp",
                                      "-rw-r--r--   1 root root 190144 2001-04-27 zxJDBC-2.0.1b1.zip",
                                      "-rw-r--r--   1 root root   1024 2012-02-07 00:31 my  report 2.txt",
                                      "lrwxrwxrwx   1 root root     11 2012-02-07 00:31 latest -> release",
                                      "drwx------ 4 maxm Domain Users 512 Oct 2 10:59 .metadata",
                                      "-rw-r--r--   1 ftp      group with spaces   83853 Jan 22  2001 file.tar.gz",
                                      "-rw-r--r--   1 John Smith staff   2048 Mar  3 09:15 budget 2025.xls"};
// The size is one word with its digit groups split by commas or by dots, and the name behind it
// may still hold a blank.
const Lines kDosGroupedSizeLines = {"04-08-14  03:09PM  1,234,567 bigfile.bin",
                                    "04-08-14  15:09  12.345.678 big file.bin"};
// The blank before PM or AM adds a word and moves the size or the <DIR> mark one place to the
// right.
const Lines kDosClockMarkApartLines = {"04-08-14  03:09 PM       1234 readme.txt",
                                      "04-08-14  10:30 AM       <DIR> somedir"};
// The last line gets its CR LF too, so these listings never end in an unfinished line.
std::string CrLfJoined(const Lines& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += line + "\r\n";
    return joined;
}
constexpr auto kAuto = TFtpServerType::fstAuto;
constexpr auto kUnix = TFtpServerType::fstUnix;
constexpr auto kDos = TFtpServerType::fstNtDos;

// The expected part holds, in this order, the received lines, the raw lines, the names and the
// final type. Received and raw differ where a line is empty or all blanks: "\r\n", "\n" and three
// blanks are received but not kept as raw lines. A CR inside a line splits neither of the two,
// only the entries. In the row with the later <DIR> mark the type is settled by the second line,
// and the heading "Listing of x" gives a file named x.
const OnePassRow kOnePassRows[] = {
    {"CrLfEnds", kA + "\r\n" + kD + "\r\n" + kB + "\r\n", kAuto, true,
     {{kA, kD, kB}, {kA, kD, kB}, {"d/", "a", "b"}, kUnix}},
    {"LfEnds", kA + "\n" + kB + "\n", kUnix, true, {{kA, kB}, {kA, kB}, {"a", "b"}, kUnix}},
    {"CrEndsAnEntryInsideARawLine", kA + "\r" + kB + "\n", kUnix, true,
     {{kA + "\r" + kB}, {kA + "\r" + kB}, {"a", "b"}, kUnix}},
    {"EmptyLinesAreReceivedButNotRaw", "\r\n" + kA + "\r\n\n   \r\n" + kB + "\r\n", kUnix, true,
     {{"\r\n", kA, "\n", "   ", kB}, {kA, kB}, {"a", "b"}, kUnix}},
    {"LastLineWithoutEndCountsWhenEnded", kA + "\r\n" + kB, kUnix, true, {{kA, kB}, {kA, kB}, {"a", "b"}, kUnix}},
    {"LastLineWithoutEndIsDroppedWhenCut", kA + "\r\n" + kB, kUnix, false, {{kA}, {kA}, {"a"}, kUnix}},
    {"DosDetectedFromTheFirstLine", kDosDir + "\r\n" + kDosFile + "\r\n", kAuto, true,
     {{kDosDir, kDosFile}, {kDosDir, kDosFile}, {"projects/", "file.txt"}, kDos}},
    {"LaterDirMarkMakesItDos", "Listing of x\r\n" + kDosFile.substr(0, 10) + " x <DIR> sub\r\n" + kDosFile + "\r\n",
     kAuto, true,
     {{"Listing of x", kDosFile.substr(0, 10) + " x <DIR> sub", kDosFile},
      {"Listing of x", kDosFile.substr(0, 10) + " x <DIR> sub", kDosFile},
      {"sub/", "x", "file.txt"},
      kDos}},
    {"NothingCame", "", kAuto, true, {{}, {}, {}, kUnix}},
    {"NetWareAfterTotalDetected", "total 0\r\n" + kNetwareDir + "\r\n" + kNetwareFile + "\r\n", kAuto, true,
     {{"total 0", kNetwareDir, kNetwareFile}, {"total 0", kNetwareDir, kNetwareFile}, {"pandora/", "notes.txt"},
      TFtpServerType::fstNetware}},
    {"VmsWithWrappedNameDetected", CrLfJoined(kVmsLines), kAuto, true,
     {kVmsLines, kVmsLines, {"PUB.DIR;1/", "README.TXT;4", "THIS-IS-A-VERY-LONG-FILE-NAME.TXT;12"},
      TFtpServerType::fstVmsMultinet}},
    {"DosShiftedColumnsDetected", CrLfJoined(kDosShiftedLines), kAuto, true,
     {kDosShiftedLines, kDosShiftedLines,
      {"Program Files/", "10 years and under/", "Control Panel.lnk", "シート 2.xls"}, kDos}},
    {"NetWareNamesWithBlanksDetected", CrLfJoined(kNetwareBlankNameLines), kAuto, true,
     {kNetwareBlankNameLines, kNetwareBlankNameLines, {"Shared  Files/", "Executive Summary.doc"},
      TFtpServerType::fstNetware}},
    {"Os2FolderByALaterAttributeWord", CrLfJoined(kOs2AttributeLines), TFtpServerType::fstOs2, true,
     {kOs2AttributeLines, kOs2AttributeLines, {"OS2KRNL/", "csort.exe"}, TFtpServerType::fstOs2}},
    {"VmsNameWrappedAtTheMargin", CrLfJoined(kVmsMarginLines), TFtpServerType::fstVmsMultinet, true,
     {kVmsMarginLines, kVmsMarginLines, {"PUB.DIR;1/", "41-VMS-MULTILINE-FILE;1"}, TFtpServerType::fstVmsMultinet}},
    {"UnixReadAroundTheDateDetected", CrLfJoined(kUnixAroundTheDateLines), kAuto, true,
     {kUnixAroundTheDateLines, kUnixAroundTheDateLines,
      {"notas_servico/", "latest/", ".metadata/", "services.vsp", "zxJDBC-2.0.1b1.zip", "my  report 2.txt",
       "file.tar.gz", "budget 2025.xls"},
      kUnix}},
    {"DosGroupedSizesDetected", CrLfJoined(kDosGroupedSizeLines), kAuto, true,
     {kDosGroupedSizeLines, kDosGroupedSizeLines, {"bigfile.bin", "big file.bin"}, kDos}},
    {"DosClockMarkApartDetected", CrLfJoined(kDosClockMarkApartLines), kAuto, true,
     {kDosClockMarkApartLines, kDosClockMarkApartLines, {"somedir/", "readme.txt"}, kDos}},
};

class OnePassRows : public ::testing::TestWithParam<OnePassRow> {};

TEST_P(OnePassRows, WholeListingGivesTheExpectedLinesAndEntries) {
    const OnePassRow& row = GetParam();
    EXPECT_EQ(FeedInPieces({row.data}, row.type, row.dataEnded), row.expected);
}

TEST_P(OnePassRows, ListingCutIntoTwoPiecesAtAnyByteGivesTheSame) {
    const OnePassRow& row = GetParam();
    std::string_view data = row.data;
    // The cuts also fall between CR and LF and inside the first line, before there is a whole line
    // to detect the type from.
    for (std::size_t cut = 0; cut <= data.size(); ++cut)
        EXPECT_EQ(FeedInPieces({data.substr(0, cut), data.substr(cut)}, row.type, row.dataEnded), row.expected)
            << "cut at " << cut;
}

TEST_P(OnePassRows, ListingInPiecesOfOneByteGivesTheSame) {
    const OnePassRow& row = GetParam();
    std::vector<std::string_view> bytes;
    // Views into row.data, which outlives the receiver; a substr of the string itself would leave
    // them dangling.
    for (std::size_t i = 0; i < row.data.size(); ++i) bytes.push_back(std::string_view(row.data).substr(i, 1));
    EXPECT_EQ(FeedInPieces(bytes, row.type, row.dataEnded), row.expected);
}

// The texts of each entry too: a cut anywhere changes no size, date or attribute.
TEST_P(OnePassRows, ListingCutAtAnyByteGivesTheSameEntryTexts) {
    const OnePassRow& row = GetParam();
    // OnePass holds names only, so this drives a receiver of its own and collects the six other
    // columns of folders and files.
    auto texts = [&row](const std::vector<std::string_view>& pieces) {
        ListingReceiver listing("", row.type, FixedContext());
        for (std::string_view piece : pieces) listing.Take(piece);
        listing.Finish(row.dataEnded, true);
        ListingResult lists = listing.TakeResult();
        return std::vector<Lines>{lists.DirSizes(), lists.DirDates(), lists.DirAttributes(),
                                  lists.FileSizes(), lists.FileDates(), lists.FileAttributes()};
    };
    std::string_view data = row.data;
    // The uncut listing is the measure, so this test shows that the pieces do not matter, not that
    // the texts are right.
    const std::vector<Lines> whole = texts({data});
    for (std::size_t cut = 0; cut <= data.size(); ++cut)
        EXPECT_EQ(texts({data.substr(0, cut), data.substr(cut)}), whole) << "cut at " << cut;
}

INSTANTIATE_TEST_SUITE_P(Rows, OnePassRows, ::testing::ValuesIn(kOnePassRows), listing_test::RuleName());

TEST(ListingReceiver, MoreLinesThanTheBoundEndTheListing) {
    // The bounds are given as bytes, then lines. The byte bound is large enough here to play no
    // part.
    ListingReceiver listing("", kUnix, FixedContext(), {1000, 3});
    // Exactly three lines are still allowed; only the next one goes past the bound.
    listing.Take("a\r\nb\r\nc\r\n");
    try {
        listing.Take("d\r\n");
        FAIL() << "a fourth line is past the bound";
    } catch (const EListingTooLong& error) {
        EXPECT_STREQ(error.what(), "Listing dropped: it has more than 3 lines");
    }
}

TEST(ListingReceiver, MoreBytesThanTheBoundEndTheListingAlsoWithinOneLine) {
    ListingReceiver listing("", kUnix, FixedContext(), {10, 1000});
    // Ten bytes without a line end just reach the bound. Bytes count as they arrive, not when a
    // line is finished, so one endless line is stopped as well.
    listing.Take("0123456789");
    try {
        listing.Take("x");
        FAIL() << "the eleventh byte is past the bound";
    } catch (const EListingTooLong& error) {
        EXPECT_STREQ(error.what(), "Listing dropped: it is longer than 10 bytes");
    }
}

TEST(ListingReceiver, ACancelledListingKeepsOnlyRawLines) {
    ListingReceiver listing("", kAuto, FixedContext());
    listing.Take(kDosDir + "\r\n");
    // Only Finish tells whether the lines are to be parsed, after all the bytes have come, so
    // nothing worked out until then may appear as an entry.
    listing.Finish(true, /*parseLines=*/false);
    EXPECT_EQ(listing.ServerType(), kDos);
    ListingResult lists = listing.TakeResult();
    EXPECT_EQ(lists.RawListing, Lines{kDosDir});
    EXPECT_TRUE(lists.DirNames().empty());
}

}  // namespace
