// Files their owner made read-only, files of another user and read-only folders, met by
// LOCAL-COPY, DECRYPTFILE, UNZIP and ZIP in whole runs as an ordinary user: nothing is replaced, each
// failure has its line and clears success, no temporary file stays, and a writable file that
// is replaced keeps its mode.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "fixtures/unprivileged_user.h"
#include "fixtures/zip_files.h"
#include "platform/program_output.h"
#include "runner/zip/zip_packing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// One protected file or folder and what a script may do to it. runCases calls `make`, hands the
// folder to the user, calls `protect`, runs the script, compares the log with `lines` and at last
// calls `check`.
struct ProtectedCase {
    std::string rule;
    bool needsRootSetup;  // leaves a file to root, which only root can do
    std::function<void(const fixtures::TempFolder&)> make;     // files made before the user gets them
    std::function<void(const fixtures::TempFolder&)> protect;  // after: modes and owners
    std::string script;
    Lines lines;  // the log after the script's first line; <dir> is the folder
    std::function<void(const fixtures::TempFolder&)> check;
};

// The mode is replaced as a whole, not added to: 0444 also takes away the owner's right to write.
void Chmod(const fixtures::TempFolder& folder, const char* name, unsigned mode) {
    fs::permissions(folder.file(name), fs::perms(mode));
}

// Changing an owner to root takes root's rights, so cases that use this set needsRootSetup. It
// belongs in `protect`, since handing the folder to the user afterwards would take the file away
// from root again.
void GiveToRoot(const fixtures::TempFolder& folder, const char* name) {
    ASSERT_EQ(lchown(folder.file(name).c_str(), 0, 0), 0) << name;
}

// Gives all the permission bits, set-id and sticky ones included, so a comparison with 0600 also
// rules those out.
unsigned Mode(const fixtures::TempFolder& folder, const char* name) {
    return static_cast<unsigned>(fs::status(folder.file(name)).permissions());
}

// Walks subfolders too and gives paths relative to `folder`, such as "into/src.txt", so a
// temporary file left in a target folder shows up as well.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// Replaces each "<dir>", searching from the start every time; `dir` must not contain that text
// itself or the loop would not end.
std::string Replaced(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("<dir>")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

// Holds the ordinary user and the one routine that all the tests here feed with their tables of
// cases.
class ProtectedFilesRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Root may write to files whatever their mode, so without an ordinary user these cases
        // would prove nothing. A skip in SetUp keeps the test body from running.
        if (!user.unavailable.empty()) GTEST_SKIP() << "read-only files need an ordinary user: " << user.unavailable;
    }

    // Runs each case in its own folder as the ordinary user; the script starts with a success.
    void runCases(const std::vector<ProtectedCase>& cases) {
        for (const ProtectedCase& c : cases) {
            // Passes over this case alone and goes on with the others; GTEST_SKIP would leave the
            // function and drop the remaining cases.
            if (c.needsRootSetup && !user.rootSetup()) {
                std::cout << "[ SKIPPED  ] " << c.rule << ": only root can leave a file to another user\n";
                continue;
            }
            fixtures::TempFolder folder("halcrest-protected");
            // The runner logs full paths, so the folder is resolved first; a symbolic link in the
            // temporary path would otherwise make the expected lines differ.
            const std::string dir = fs::canonical(folder.path()).string();
            c.make(folder);
            // LOCAL-CD . succeeds and sets success, so a "failed" at the end shows that the
            // command under test cleared it, not that it was never set. The two IF blocks turn the
            // flag into a log line.
            const std::string script = "LOCAL-CD .\r\n" + c.script +
                                       "IF success\r\nPROXYUSER=done\r\nENDIF\r\nIF not success\r\nPROXYUSER=failed\r\nENDIF\r\n";
            folder.write("t.ftp", script);
            // Comes after the script and the case's files are written, so that the user owns them
            // all, and before `protect`, so that it cannot undo modes or owners set there.
            fixtures::GiveToUser(folder.path(), user);
            c.protect(folder);
            // Taken after all preparation and just before the run, so that a difference later on
            // can come only from the run.
            const std::set<std::string> before = Names(folder.path());

            const auto result =
                fixtures::RunHalcrestThrough(user.launcher, {dir + "/t.ftp", "/hide"}, dir, folder.path() / "t.History.txt");
            ASSERT_TRUE(result.logExists) << c.rule << result.standardError;
            Lines body = fixtures::MaskDates(result.log);
            // Cuts three lines at the front (start line, blank line, LOCAL-CD) and three at the
            // end (blank line, end line, the empty last line). A log of fewer than six lines stays
            // whole, which keeps the two iterators from crossing and shows all of it in the
            // failure message.
            body = body.size() < 6 ? body : Lines(body.begin() + 3, body.end() - 3);
            Lines expected;
            for (const std::string& line : c.lines) expected.push_back(Replaced(line, dir));
            EXPECT_EQ(body, expected) << c.rule;
            c.check(folder);
            std::set<std::string> after = Names(folder.path());
            // The log is the one file a run is expected to add; with it removed, the names must
            // match those from before.
            after.erase("t.History.txt");
            EXPECT_EQ(after, before) << c.rule << ": no file more or less, no temporary one";
            // Deleting an entry needs write permission on the folder that holds it, so folders set
            // to 0555 get their owner's rights back before the test folder is cleaned up. It runs
            // after `check`, which may still look at modes.
            for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
                if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
    }

    // Found while the fixture object is built, so SetUp can already ask whether a user is
    // available.
    fixtures::UnprivilegedUser user = fixtures::FindUnprivilegedUser();
};

// For cases where the log and the list of names say everything.
auto Nothing = [](const fixtures::TempFolder&) {};

// The test folder belongs to the user, so the system would let a rename put a new file over a
// read-only one or over root's. The copy must therefore respect the target's own permissions and
// not rely on the rename to fail.
TEST_F(ProtectedFilesRun, LocalCopyNeverReplacesAProtectedFileAndSaysWhyItFailed) {
    auto source = [](const fixtures::TempFolder& f) { f.write("src.txt", "new"); };
    // Puts src.txt in place and then does the case's own preparation. Both functions are captured
    // by value, since the returned one is called later from runCases, after this call has ended.
    auto withSource = [source](std::function<void(const fixtures::TempFolder&)> more) {
        return [source, more](const fixtures::TempFolder& f) {
            source(f);
            more(f);
        };
    };
    const Lines denied{"   ---> Error: Local Copy: Permission denied", " PROXYUSER=failed"};
    // Builds the expected log: the script line with a blank in front, the line naming source and
    // target, then the outcome. `from` and `to` are passed apart from the script line because the
    // log shows most of them as full paths, while "locked/w.txt" appears as written.
    auto copyLines = [&](const std::string& line, const std::string& from, const std::string& to, const Lines& rest) {
        Lines lines{" " + line, "   ---> Local Copy: \"" + from + "\" to \"" + to + "\""};
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    };
    const std::vector<ProtectedCase> cases{
        {"AReadOnlyFileStays", false, withSource([](const auto& f) { f.write("ro.txt", "keep"); }),
         [](const auto& f) { Chmod(f, "ro.txt", 0444); }, "LOCAL-COPY src.txt ro.txt\r\n",
         copyLines("LOCAL-COPY src.txt ro.txt", "<dir>/src.txt", "<dir>/ro.txt", denied),
         [](const auto& f) {
             EXPECT_EQ(f.read("ro.txt"), "keep");
             // The mode is checked as well as the content, because making the file writable for a
             // moment would also count as touching it.
             EXPECT_EQ(Mode(f, "ro.txt"), 0444u);
         }},
        {"AnotherUsersFileStays", true, withSource([](const auto& f) { f.write("root.txt", "root's"); }),
         [](const auto& f) { GiveToRoot(f, "root.txt"); }, "LOCAL-COPY src.txt root.txt\r\n",
         copyLines("LOCAL-COPY src.txt root.txt", "<dir>/src.txt", "<dir>/root.txt", denied),
         [](const auto& f) {
             EXPECT_EQ(f.read("root.txt"), "root's");
             struct stat info{};
             stat(f.file("root.txt").c_str(), &info);
             // Content alone would not reveal a replacement by a file with the same text; a new
             // file would belong to the user and no longer to uid 0.
             EXPECT_EQ(info.st_uid, 0u);
         }},
        {"AReadOnlyFileInTheTargetFolderStays", false,
         withSource([](const auto& f) {
             // The target named in the script is a folder, so the protected file is the one inside
             // it that has the source's name.
             fs::create_directory(f.file("into"));
             f.write("into/src.txt", "keep");
         }),
         [](const auto& f) { Chmod(f, "into/src.txt", 0444); }, "LOCAL-COPY src.txt into\r\n",
         copyLines("LOCAL-COPY src.txt into", "<dir>/src.txt", "<dir>/into", denied),
         [](const auto& f) { EXPECT_EQ(f.read("into/src.txt"), "keep"); }},
        {"AWritableFileInAReadOnlyFolderFailsWithALine", false,
         withSource([](const auto& f) {
             // The reverse of the first case: w.txt itself may be written, but its folder takes no
             // new entries. The command has to fail with a line and leave the old text whole, not
             // half overwritten.
             fs::create_directory(f.file("locked"));
             f.write("locked/w.txt", "old");
         }),
         [](const auto& f) { Chmod(f, "locked", 0555); }, "LOCAL-COPY src.txt locked/w.txt\r\n",
         copyLines("LOCAL-COPY src.txt locked/w.txt", "<dir>/src.txt", "locked/w.txt", denied),
         [](const auto& f) { EXPECT_EQ(f.read("locked/w.txt"), "old"); }},
        {"ASetIntoAReadOnlyFolderFailsWithALine", false,
         withSource([](const auto& f) { fs::create_directory(f.file("locked")); }),
         [](const auto& f) { Chmod(f, "locked", 0555); }, "LOCAL-COPY *.txt locked\r\n",
         copyLines("LOCAL-COPY *.txt locked", "<dir>/*.txt", "<dir>/locked", denied), Nothing},
        {"AWritableFileIsReplacedAndKeepsItsMode", false, withSource([](const auto& f) { f.write("rw.txt", "old"); }),
         [](const auto& f) { Chmod(f, "rw.txt", 0600); }, "LOCAL-COPY src.txt rw.txt\r\n",
         copyLines("LOCAL-COPY src.txt rw.txt", "<dir>/src.txt", "<dir>/rw.txt", {" PROXYUSER=done"}),
         [](const auto& f) {
             EXPECT_EQ(f.read("rw.txt"), "new");
             // A replacement is easily given the mode of a fresh file or of the source; the 0600
             // that the target had must carry over.
             EXPECT_EQ(Mode(f, "rw.txt"), 0600u);
         }},
    };
    runCases(cases);
}

// The encrypted file is made by the tool itself before the user gets the folder.
void Encrypted(const fixtures::TempFolder& folder, const std::string& relative, const std::string& plain) {
    folder.write("plain.tmp", plain);
    platform::ProgramRequest request;
    request.program = std::string(HALCREST_PROGRAM_DIR) + "/numbrel32";
    request.arguments = {"/E", "/I" + folder.file("plain.tmp").string(), "/O" + folder.file(relative).string(), "/K"};
    // The same key as in the scripts' ENCRYPTPASSWORD line; with another one the decryption would
    // fail for a reason that has nothing to do with permissions.
    request.input = "k";
    ASSERT_EQ(platform::RunProgram(request).exitCode, 0);
    // The plain source goes again, leaving the encrypted file alone for the case to work with.
    fs::remove(folder.file("plain.tmp"));
}

// Both commands leave the writing to the numbrel32 tool, so these cases cover the tool's own
// refusal and the way the runner reports it.
TEST_F(ProtectedFilesRun, DecryptFileAndEncryptFileNeverReplaceAProtectedFile) {
    const std::string key = "ENCRYPTPASSWORD k\r\n";
    // The log hides the password and then quotes the tool's message behind "During" and the
    // command. The file named there is the output, so the line tells which file was protected.
    auto failed = [](const std::string& line, const std::string& command, const std::string& output) {
        return Lines{" EncryptPassword <hidden>", " " + line,
                     "   ---> Error: During " + command + ": numbrel32: " + output + ": Permission denied",
                     " PROXYUSER=failed"};
    };
    const std::vector<ProtectedCase> cases{
        {"AReadOnlyOutputStays", false,
         [](const auto& f) {
             // DECRYPTFILE drops the .rc4 ending to find its output, so a.txt.rc4 would be written
             // to the a.txt made next.
             Encrypted(f, "a.txt.rc4", "plain");
             f.write("a.txt", "keep");
         },
         [](const auto& f) { Chmod(f, "a.txt", 0444); }, key + "DECRYPTFILE a.txt.rc4\r\n",
         failed("DECRYPTFILE a.txt.rc4", "DECRYPTFILE", "<dir>/a.txt"),
         [](const auto& f) {
             EXPECT_EQ(f.read("a.txt"), "keep");
             // Unchanged content with another mode would still mean that the file had been
             // touched.
             EXPECT_EQ(Mode(f, "a.txt"), 0444u);
         }},
        {"AnotherUsersOutputStays", true,
         [](const auto& f) {
             Encrypted(f, "a.txt.rc4", "plain");
             f.write("a.txt", "root's");
         },
         [](const auto& f) { GiveToRoot(f, "a.txt"); }, key + "DECRYPTFILE a.txt.rc4\r\n",
         failed("DECRYPTFILE a.txt.rc4", "DECRYPTFILE", "<dir>/a.txt"),
         [](const auto& f) { EXPECT_EQ(f.read("a.txt"), "root's"); }},
        {"AnOutputInAReadOnlyFolderFailsWithALine", false,
         [](const auto& f) {
             // The folder is needed before Encrypted writes into it, and it is closed only in
             // `protect`, after all the files are there.
             fs::create_directory(f.file("locked"));
             Encrypted(f, "locked/a.txt.rc4", "plain");
             f.write("locked/a.txt", "old");
         },
         [](const auto& f) { Chmod(f, "locked", 0555); }, key + "DECRYPTFILE locked/a.txt.rc4\r\n",
         failed("DECRYPTFILE locked/a.txt.rc4", "DECRYPTFILE", "<dir>/locked/a.txt"),
         [](const auto& f) { EXPECT_EQ(f.read("locked/a.txt"), "old"); }},
        {"AReadOnlyEncryptedFileStays", false,
         [](const auto& f) {
             f.write("a.txt", "plain");
             // Here the encrypted file is the output, since ENCRYPTFILE adds .rc4 to the name; its
             // text need not be a real encrypted file, as it must never be replaced.
             f.write("a.txt.rc4", "keep");
         },
         [](const auto& f) { Chmod(f, "a.txt.rc4", 0444); }, key + "ENCRYPTFILE a.txt\r\n",
         failed("ENCRYPTFILE a.txt", "ENCRYPTFILE", "<dir>/a.txt.rc4"),
         [](const auto& f) { EXPECT_EQ(f.read("a.txt.rc4"), "keep"); }},
        {"AWritableOutputIsReplacedAndKeepsItsMode", false,
         [](const auto& f) {
             Encrypted(f, "a.txt.rc4", "plain");
             f.write("a.txt", "old");
         },
         [](const auto& f) { Chmod(f, "a.txt", 0600); }, key + "DECRYPTFILE a.txt.rc4\r\n",
         Lines{" EncryptPassword <hidden>", " DECRYPTFILE a.txt.rc4", " PROXYUSER=done"},
         [](const auto& f) {
             EXPECT_EQ(f.read("a.txt"), "plain");
             // The tool gives a new output the bits of its input; an output that already exists
             // keeps its own 0600.
             EXPECT_EQ(Mode(f, "a.txt"), 0600u);
         }},
    };
    runCases(cases);
}

// Each case unpacks b.txt, holding "packed", over an out/b.txt with other text, so the content
// afterwards tells which of the two survived.
TEST_F(ProtectedFilesRun, UnzipNeverReplacesAProtectedFile) {
    const std::string zip = "PREPAREZIP z.zip\r\nUNZIP out\r\n";
    // Puts the two echoed script lines before the outcome, which is the part that differs from
    // case to case.
    auto lines = [](const Lines& unzip) {
        Lines all{" PREPAREZIP z.zip", " UNZIP out"};
        all.insert(all.end(), unzip.begin(), unzip.end());
        return all;
    };
    // Packs b.txt and makes the target folder before the case adds its own file there. The source
    // b.txt stays outside `out` and so never stands in the way of the unpacking.
    auto archived = [](std::function<void(const fixtures::TempFolder&)> more) {
        return [more](const fixtures::TempFolder& f) {
            f.write("b.txt", "packed");
            runner::PackZip(f.file("z.zip").string(), {f.file("b.txt").string()}, "", {});
            fs::create_directory(f.file("out"));
            more(f);
        };
    };
    // A protected file is skipped with a line of its own, yet it still clears success. A folder
    // that takes no new files ends the command with an error instead, as the read-only folder case
    // expects.
    const Lines denied{"   ---> UNZIP skipped b.txt: Permission denied", " PROXYUSER=failed"};
    const std::vector<ProtectedCase> cases{
        {"AReadOnlyFileStays", false, archived([](const auto& f) { f.write("out/b.txt", "keep"); }),
         [](const auto& f) { Chmod(f, "out/b.txt", 0444); }, zip, lines(denied),
         [](const auto& f) { EXPECT_EQ(f.read("out/b.txt"), "keep"); }},
        {"AnotherUsersFileStays", true, archived([](const auto& f) { f.write("out/b.txt", "root's"); }),
         [](const auto& f) { GiveToRoot(f, "out/b.txt"); }, zip, lines(denied),
         [](const auto& f) { EXPECT_EQ(f.read("out/b.txt"), "root's"); }},
        {"AReadOnlyFolderFailsWithALine", false, archived([](const auto& f) { f.write("out/b.txt", "old"); }),
         [](const auto& f) { Chmod(f, "out", 0555); }, zip,
         lines({"   ---> Error: During UNZIP: Cannot create a file in the destination folder: Permission denied",
                " PROXYUSER=failed"}),
         [](const auto& f) { EXPECT_EQ(f.read("out/b.txt"), "old"); }},
        {"AWritableFileIsReplacedAndKeepsItsMode", false, archived([](const auto& f) { f.write("out/b.txt", "old"); }),
         [](const auto& f) { Chmod(f, "out/b.txt", 0600); }, zip, lines({" PROXYUSER=done"}),
         [](const auto& f) {
             EXPECT_EQ(f.read("out/b.txt"), "packed");
             // The mode is that of the file replaced, not the one b.txt had when it was packed.
             EXPECT_EQ(Mode(f, "out/b.txt"), 0600u);
         }},
    };
    runCases(cases);
}

// ZIP adds to an archive that already exists, so success means rewriting ro.zip with its old entry
// and the new one. Where the archive is protected it must stay the same byte for byte.
TEST_F(ProtectedFilesRun, ZipNeverRewritesAProtectedArchive) {
    const std::string zip = "PREPAREZIP ro.zip\r\nADDTOZIP two.txt\r\nZIP\r\n";
    auto lines = [](const Lines& rest) {
        Lines all{" PREPAREZIP ro.zip", " ADDTOZIP two.txt", " ZIP"};
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    // The archive holds one.txt; a copy of it stays beside it to compare with.
    auto archived = [](const fixtures::TempFolder& f) {
        f.write("one.txt", "one");
        f.write("two.txt", "two");
        runner::PackZip(f.file("ro.zip").string(), {f.file("one.txt").string()}, "", {});
        fs::copy_file(f.file("ro.zip"), f.file("before.bin"));
    };
    // Compares the archive with the copy made before the run. The root case passes 0644, the mode
    // the archive already had, because a change of owner leaves these bits alone.
    auto unchanged = [](unsigned mode) {
        return [mode](const fixtures::TempFolder& f) {
            EXPECT_EQ(f.read("ro.zip"), f.read("before.bin"));
            EXPECT_EQ(Mode(f, "ro.zip"), mode);
        };
    };
    // The archive appears by the name given to PREPAREZIP, without its folder, unlike the full
    // path in the messages of numbrel32.
    const Lines denied{"   ---> Error: During ZIP: ro.zip: Permission denied", " PROXYUSER=failed"};
    const std::vector<ProtectedCase> cases{
        {"AReadOnlyArchiveStays", false, archived, [](const auto& f) { Chmod(f, "ro.zip", 0444); }, zip,
         lines(denied), unchanged(0444)},
        {"AnotherUsersArchiveStays", true, archived, [](const auto& f) { GiveToRoot(f, "ro.zip"); }, zip,
         lines(denied), unchanged(0644)},
        {"AWritableArchiveGetsTheFileAndKeepsItsMode", false, archived, [](const auto& f) { Chmod(f, "ro.zip", 0600); },
         zip, lines({" PROXYUSER=done"}),
         [](const auto& f) {
             const auto entries = fixtures::ReadZipFile(f.file("ro.zip"));
             // The count is asserted first, because the next lines read entries 0 and 1.
             ASSERT_EQ(entries.size(), 2u);
             // The entry from before must come through the rewrite with its content and stay ahead
             // of the added one.
             EXPECT_EQ(entries[0].name + "=" + entries[0].content, "one.txt=one");
             EXPECT_EQ(entries[1].name + "=" + entries[1].content, "two.txt=two");
             EXPECT_EQ(Mode(f, "ro.zip"), 0600u);
         }},
    };
    runCases(cases);
}

}  // namespace
