// Whole halcrest runs of ZIP and UNZIP with archives and files that the test data cannot hold:
// entries that meet on one name, a named pipe among the files, stored names with colons and
// file dates beyond both ends of the zip range. Each checks the log, the success flag, and the
// files and the archive on disk (read back with Python's zipfile).
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "fixtures/zip_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using fixtures::ZipFileEntry;
using Files = std::map<std::string, std::string>;

// One row of the table. The test calls make, runs script, compares the log with lines and then
// calls check on the same folder. The rule also serves as the test's name, so it may hold only
// letters, digits and underscores and must be unique.
struct ZipRunCase {
    std::string rule;
    std::function<void(const fixtures::TempFolder&)> make;
    std::string script;  // followed by lines that log the success flag
    Lines lines;         // the log between its header and its end
    std::function<void(const fixtures::TempFolder&)> check;
};

// Looks at one level only. The map sorts by name, so a comparison does not depend on the order in
// which the directory is listed, which the file system leaves open.
Files FolderFiles(const fixtures::TempFolder& folder, const std::string& relative) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder.file(relative)))
        files[entry.path().filename().string()] = fixtures::ReadFileBytes(entry.path());
    return files;
}

// Reads localTime in the machine's own time zone. It returns void because ASSERT_EQ needs that,
// and a failure leaves only this helper, not the test that called it.
void SetDate(const fixtures::TempFolder& folder, const std::string& relative, const char* localTime) {
    std::tm parts{};
    strptime(localTime, "%Y-%m-%d %H:%M:%S", &parts);
    // A negative value makes mktime work out whether daylight saving time applies on that day. The
    // zero left by parts{} would claim winter time and shift summer dates by an hour.
    parts.tm_isdst = -1;
    const std::time_t when = std::mktime(&parts);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.file(relative).c_str(), times, 0), 0) << relative;
}

// The log echoes each command with a space before it. These two lines must stay in step with
// kUnzip, and more holds what follows them, ending with the PROXYUSER line.
Lines Unzipped(const Lines& more) {
    Lines lines{" PREPAREZIP z.zip", " UNZIP out"};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The same for kZip, whose three commands are echoed before the lines in more.
Lines Zipped(const Lines& more) {
    Lines lines{" PREPAREZIP z.zip", " ADDTOZIP in/*.txt", " ZIP"};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

const std::string kUnzip = "PREPAREZIP z.zip\r\nUNZIP out\r\n";
const std::string kZip = "PREPAREZIP z.zip\r\nADDTOZIP in/*.txt\r\nZIP\r\n";

std::vector<ZipRunCase> Cases() {
    return {
        {"UnzipWritesNoTwoEntriesToOneName",
         [](const auto& f) {
             // UNZIP drops the stored folders, so both readme.txt entries lead to out/readme.txt,
             // while the two a.txt entries have equal names from the start. The first entry wins
             // each time: "from a" and "first" stay, and each later one costs a log line and the
             // success flag.
             fixtures::WriteZipFile(f.file("z.zip"), {{"tree/a/readme.txt", "from a", ""},
                                                      {"tree/b/readme.txt", "from b", ""},
                                                      {"a.txt", "first", ""},
                                                      {"a.txt", "second", ""}});
         },
         kUnzip,
         Unzipped({"   ---> UNZIP skipped tree/b/readme.txt: readme.txt was already written from tree/a/readme.txt",
                   "   ---> UNZIP skipped a.txt: a.txt was already written from a.txt", " PROXYUSER=failed"}),
         [](const auto& f) { EXPECT_EQ(FolderFiles(f, "out"), (Files{{"a.txt", "first"}, {"readme.txt", "from a"}})); }},
        {"UnzipExtractsNamesWithAColonThatIsNoDrive",
         [](const auto& f) {
             // In "5:00 report.txt" the colon stands second, as in a drive prefix, but 5 is no
             // letter. In "log_12:00.txt" it comes too late to be one. Both names must reach the
             // disk unchanged.
             fixtures::WriteZipFile(f.file("z.zip"), {{"5:00 report.txt", "report", ""}, {"log_12:00.txt", "log", ""}});
         },
         kUnzip, Unzipped({" PROXYUSER=done"}),
         [](const auto& f) {
             EXPECT_EQ(FolderFiles(f, "out"), (Files{{"5:00 report.txt", "report"}, {"log_12:00.txt", "log"}}));
         }},
        {"ZipSkipsANamedPipeAndPacksTheOtherFiles",
         [](const auto& f) {
             fs::create_directory(f.file("in"));
             f.write("in/a.txt", "a");
             f.write("in/b.txt", "b");
             ASSERT_EQ(mkfifo(f.file("in/pipe.txt").c_str(), 0644), 0);
         },
         kZip, Zipped({"   ---> ZIP skipped in/pipe.txt: it is not a regular file", " PROXYUSER=failed"}),
         [](const auto& f) {
             const auto entries = fixtures::ReadZipFile(f.file("z.zip"));
             // Stops here on a wrong count, since the next lines index both entries. Name and
             // content are joined and the date is left out, because these files carry the time of
             // the test run.
             ASSERT_EQ(entries.size(), 2u);
             EXPECT_EQ(entries[0].name + "=" + entries[0].content, "a.txt=a");
             EXPECT_EQ(entries[1].name + "=" + entries[1].content, "b.txt=b");
         }},
        {"ZipStoresDatesBeyondTheZipRangeAsItsNearestEnd",
         [](const auto& f) {
             fs::create_directory(f.file("in"));
             f.write("in/1975.txt", "old");
             f.write("in/2024.txt", "inside");
             f.write("in/2110.txt", "far");
             // The dates are set after the writes, as writing a file renews its modification time.
             SetDate(f, "in/1975.txt", "1975-06-15 12:00:00");
             SetDate(f, "in/2024.txt", "2024-05-06 07:08:10");
             SetDate(f, "in/2110.txt", "2110-06-15 12:00:00");
         },
         kZip, Zipped({" PROXYUSER=done"}),
         [](const auto& f) {
             // Zip dates run from 1980 to 2107 in steps of two seconds, so the last one ends in
             // :58. 1975 moves up to the first, 2110 down to the last, and 07:08:10, with its even
             // seconds, is kept exactly.
             EXPECT_EQ(fixtures::ReadZipFile(f.file("z.zip")),
                       (std::vector<ZipFileEntry>{{"1975.txt", "old", "1980-01-01 00:00:00"},
                                                  {"2024.txt", "inside", "2024-05-06 07:08:10"},
                                                  {"2110.txt", "far", "2107-12-31 23:59:58"}}));
         }},
    };
}

class ZipRun : public ::testing::TestWithParam<ZipRunCase> {};

TEST_P(ZipRun, LogsEachFileLeftOutAndLeavesTheFilesAndArchiveAsExpected) {
    const ZipRunCase& c = GetParam();
    fixtures::TempFolder folder("halcrest-zip-run");
    c.make(folder);
    // Exactly one of the two PROXYUSER lines is run and echoed, which makes the success flag
    // visible in the log. The IF and ENDIF lines are not among the expected lines.
    folder.write("t.ftp", c.script + "IF success\r\nPROXYUSER=done\r\nENDIF\r\nIF not success\r\nPROXYUSER=failed\r\nENDIF\r\n");
    const std::string dir = fs::canonical(folder.path()).string();
    const auto result = fixtures::RunHalcrest({dir + "/t.ftp", "/hide"}, folder.path(), folder.path() / "t.History.txt");
    ASSERT_TRUE(result.logExists) << result.standardError;
    Lines body = fixtures::MaskDates(result.log);
    // Cuts two header lines and three end lines, so a log of eight lines leaves the third to the
    // fifth. A log shorter than five is kept whole: the two iterators would cross, and the
    // mismatch then prints what was there.
    body = body.size() < 5 ? body : Lines(body.begin() + 2, body.end() - 3);
    EXPECT_EQ(body, c.lines);
    c.check(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipRun, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.rule; });

}  // namespace
