// Whole runs of the local commands where script files in the test data cannot hold the setting:
// a changed local folder, read-only files, fixed file dates, and waits that a file or a
// cancel signal ends.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Writes a script into a temporary folder, runs the real program on it and compares the log line
// by line. The scripts use PROXYUSER lines as probes: the log shows them with their variables
// filled in, and a missing one proves that the run or a condition skipped it. Plain runs go to
// their own end, while cancelled runs get a signal as soon as a test's predicate, which usually
// watches the log, says the wait has begun. Exact comparison works because dates are masked and
// the folder's real path is built into the expected lines.
class LocalRun : public ::testing::Test {
protected:
    fixtures::TempFolder work{"halcrest-local-run"};
    // Symbolic links are resolved because expected lines hold whole paths, and a process sees its
    // working directory without links. The member must stay below work, since members are
    // initialised in the order of their declaration.
    std::string dir = fs::canonical(work.path()).string();

    fixtures::HalcrestResult run(const std::string& script) {
        work.write("t.ftp", script);
        return fixtures::RunHalcrest({dir + "/t.ftp", "/hide"}, work.path(), work.path() / "t.History.txt");
    }
    // As run(), sending SIGTERM once `ready` says so.
    fixtures::HalcrestResult runCancelled(const std::string& script, const std::function<bool()>& ready) {
        work.write("t.ftp", script);
        return fixtures::RunHalcrestSignalled({dir + "/t.ftp", "/hide"}, work.path(), work.path() / "t.History.txt",
                                              ready, SIGTERM);
    }
    // Matches the line the runner logs on entering the wait, so a signal tied to it cannot hit the
    // program while it is still starting.
    bool waitsForFile(const std::string& name) const {
        return fixtures::LogHolds(work.path() / "t.History.txt", "   ---> Waiting for the file \"" + dir + "/" + name + "\"...");
    }
    // The log between the header and the end lines.
    static Lines body(const fixtures::HalcrestResult& result) {
        Lines lines = fixtures::MaskDates(result.log);
        // Two lines go at the front (start line, blank) and three at the back (blank, end line,
        // blank). A log of 5 lines gives an empty body; a shorter one is returned whole, which
        // keeps the iterators in range and shows what was written.
        if (lines.size() < 5) return lines;
        return Lines(lines.begin() + 2, lines.end() - 3);
    }
    void setTime(const std::string& relative, int year, int month, int day, int hour) {
        std::tm parts{};
        // tm counts years from 1900 and months from 0, so March 2020 becomes 120 and 2.
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        // A negative value lets mktime work out whether summer time applies. A wrong fixed value
        // could move 23:00 on December 31 into the next day and change the expected date.
        parts.tm_isdst = -1;
        // The first entry is the access time, the second the modification time.
        const timespec times[2] = {{std::mktime(&parts), 0}, {std::mktime(&parts), 0}};
        utimensat(AT_FDCWD, work.file(relative).c_str(), times, 0);
    }
};

TEST_F(LocalRun, LocalCdMovesTheFolderThatBareNamesGet) {
    fs::create_directory(work.path() / "sub");
    work.write("sub/a.txt", "a");
    // The folder is printed only if LOCAL-CD set success. IF and ENDIF leave no log lines, so the
    // expected list has none.
    auto result = run("LOCAL-CD sub\r\nIF success\r\nPROXYUSER=%%CurrentLocalDir%%\r\nENDIF\r\n"
                      "LOCAL-COPY a.txt b.txt\r\nLOCAL-EXISTS(b.txt)\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    EXPECT_EQ(body(result), (Lines{" LOCAL-CD sub", " PROXYUSER=" + dir + "/sub", " LOCAL-COPY a.txt b.txt",
                                   "   ---> Local Copy: \"" + dir + "/sub/a.txt\" to \"" + dir + "/sub/b.txt\"",
                                   " LOCAL-EXISTS(b.txt)", "   ---> Local file \"" + dir + "/sub/b.txt\" exists!"}));
}

TEST_F(LocalRun, AScriptGivenByARelativePathKeepsItsLogAfterLocalCd) {
    fs::create_directory(work.path() / "sub");
    work.write("t.ftp", "LOCAL-CD sub\r\nPROXYUSER=after\r\n");
    // Calls the helper directly because run() passes an absolute script path, which would not
    // exercise the relative one.
    auto result = fixtures::RunHalcrest({"t.ftp", "/hide"}, work.path(), work.path() / "t.History.txt");
    ASSERT_TRUE(result.logExists) << result.standardError;
    EXPECT_EQ(body(result), (Lines{" LOCAL-CD sub", " PROXYUSER=after"}));
    // A log path still relative after LOCAL-CD would be resolved against "sub" and leave a second
    // log there.
    EXPECT_FALSE(fs::exists(work.path() / "sub" / "t.History.txt"));
}

TEST_F(LocalRun, AReadOnlyFileIsNeitherDeletedNorMeasured) {
    work.write("keep.tmp", "k");
    work.write("gone.tmp", "g");
    // POSIX lets a file be deleted when its folder is writable, whatever the file's own mode, so
    // the refusal has to come from the program's own check.
    chmod(work.file("keep.tmp").c_str(), 0444);
    auto result = run("LOCAL-DELETE *.tmp\r\nIF success\r\nPROXYUSER=still a success\r\nENDIF\r\n"
                      "IF local-filesize(keep.tmp) > 0\r\nPROXYUSER=never\r\nENDIF\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    // One refused file does not turn the delete into a failure. Measuring the same file does end
    // the run: the error is the last body line and the PROXYUSER line after it is missing.
    EXPECT_EQ(body(result), (Lines{" LOCAL-DELETE *.tmp", "   ---> <now>: Deleting *.tmp", "   ---> Local deleted: gone.tmp",
                                   "   ---> Local unable to delete: keep.tmp", " PROXYUSER=still a success",
                                   "Error: Cannot open file \"" + dir +
                                       "/keep.tmp\" for reading and writing: Permission denied"}));
    EXPECT_TRUE(fs::exists(work.path() / "keep.tmp"));
    EXPECT_EQ(fs::status(work.path() / "keep.tmp").permissions(), fs::perms(0444));
}

TEST_F(LocalRun, LocalListSortsByDateAndGivesShortDates) {
    fs::create_directory(work.path() / "d");
    work.write("d/old.txt", "1");
    work.write("d/mid.txt", "22");
    work.write("d/new.txt", "333");
    // Date order is old, mid, new, while name order is mid, new, old, so the two listings cannot
    // be confused.
    setTime("d/old.txt", 2020, 3, 4, 10);
    setTime("d/mid.txt", 2020, 12, 31, 23);
    setTime("d/new.txt", 2021, 1, 2, 1);
    auto result = run("LOCAL-LIST d/* d\r\nPROXYUSER=%%LOCALFILES_1%% %%LOCALFILES_2%% %%LOCALFILES_3%%\r\n"
                      "PROXYUSER=%%LOCALDATES_1%% %%LOCALDATES_2%% %%LOCALDATES_3%%\r\n"
                      "LOCAL-LIST d/*\r\nPROXYUSER=%%LOCALFILES_1%% %%LOCALDATES_1%% %%LOCALSIZES_1%%\r\n"
                      "LOCAL-CD d\r\nLOCAL-LIST\r\nPROXYUSER=%%NUMLOCALFILES%% %%NUMLOCALDIRS%%\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    // The 2 dirs are "." and "..", as "d" holds no subfolder. Without the "d" argument the list is
    // in name order, so entry 1 is mid.txt with its 2 bytes. A bare LOCAL-LIST takes *.* in the
    // current local folder.
    EXPECT_EQ(body(result),
              (Lines{" LOCAL-LIST d/* d", "   ---> Reading local filelist d/*!",
                     "   ---> Local filelist contains 3 files and 2 dirs !", " PROXYUSER=old.txt mid.txt new.txt",
                     " PROXYUSER=03/04/2020 12/31/2020 01/02/2021", " LOCAL-LIST d/*", "   ---> Reading local filelist d/*!",
                     "   ---> Local filelist contains 3 files and 2 dirs !", " PROXYUSER=mid.txt 12/31/2020 2", " LOCAL-CD d",
                     " LOCAL-LIST", "   ---> Reading local filelist " + dir + "/d/*.*!",
                     "   ---> Local filelist contains 3 files and 2 dirs !", " PROXYUSER=3 2"}));
}

TEST_F(LocalRun, WaitForFileEndsWhenTheFileArrives) {
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // The name "arrived.part" does not match the mask. The rename then makes the finished file
        // appear in one step, so the wait cannot end on a half-written one.
        work.write("arrived.part", "x");
        fs::rename(work.path() / "arrived.part", work.path() / "arrived.txt");
    });
    auto result = run("WAITFORFILE arr*.txt\r\nPROXYUSER=after the wait\r\n");
    // Must come before the assertion below: a failed ASSERT returns, and destroying a thread that
    // is still joinable terminates the whole test program.
    later.join();
    ASSERT_TRUE(result.logExists) << result.standardError;
    EXPECT_EQ(body(result), (Lines{" WAITFORFILE arr*.txt", "   ---> Waiting for the file \"" + dir + "/arr*.txt\"...",
                                   " PROXYUSER=after the wait"}));
}

TEST_F(LocalRun, WaitForFileEndsOnACancelSignalAndTheRunEndsInGoodOrder) {
    const auto started = std::chrono::steady_clock::now();
    auto result = runCancelled("WAITFORFILE never.txt\r\nPROXYUSER=never\r\n", [this] { return waitsForFile("never.txt"); });
    ASSERT_TRUE(result.logExists) << result.standardError;
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    // The whole log is compared, not just the body, because the blank line and end line after a
    // cancel are what is being tested.
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (Lines{"**** <now>: Start script t.ftp ** (V:3.20) **", "", " WAITFORFILE never.txt",
                     "   ---> Waiting for the file \"" + dir + "/never.txt\"...", "", "**** <now>: End script t.ftp ****", ""}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

double ChildCpuSeconds() {
    struct rusage usage{};
    // Counts only children that have ended and been waited for, so a run adds its time once the
    // helper has collected it.
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST_F(LocalRun, WaitingSleepsInsteadOfSpinning) {
    std::optional<std::chrono::steady_clock::time_point> waiting;
    const auto waitedLongEnough = [&] {
        // Keeps the first moment the waiting line was seen. The 1.5 s are measured from there, so
        // a slow start does not shorten the wait.
        if (!waiting && waitsForFile("never.txt")) waiting = std::chrono::steady_clock::now();
        return waiting && std::chrono::steady_clock::now() - *waiting >= std::chrono::milliseconds(1500);
    };
    // The counter covers all earlier children of this test process, so only the difference belongs
    // to this run.
    const double before = ChildCpuSeconds();
    auto result = runCancelled("WAITFORFILE never.txt\r\n", waitedLongEnough);
    ASSERT_TRUE(result.logExists) << result.standardError;
    // A loop without sleep would burn close to 1.5 s of CPU time, well over the limit, which still
    // leaves room for start-up.
    EXPECT_LT(ChildCpuSeconds() - before, 0.5) << "CPU seconds of a run that waited about 1.5 s";
}

}  // namespace
