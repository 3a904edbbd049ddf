// The numbrel32 tool of the program folder: round trips of every size around its 64 KiB
// pieces, and every kind of wrong key or changed file failing with its exit code while any
// existing output stays as it was and no temporary file is left.
#include "fixtures/temp_folder.h"
#include "platform/program_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(HALCREST_PROGRAM_DIR) + "/numbrel32";

// `input` becomes the tool's standard input, which is where it reads the key when /K stands alone.
platform::ProgramOutput RunTool(const std::vector<std::string>& arguments, const std::string& input) {
    platform::ProgramRequest request;
    request.program = kTool;
    request.arguments = arguments;
    request.input = input;
    return platform::RunProgram(request);
}

// The bare /K keeps the key out of the argument list; it travels through standard input instead.
platform::ProgramOutput Tool(const std::string& mode, const fs::path& input, const fs::path& output,
                             const std::string& key) {
    return RunTool({mode, "/I" + input.string(), "/O" + output.string(), "/K"}, key);
}

// The size is also the seed, so a given size yields the same bytes in each run and a failure can
// be repeated.
std::string RandomBytes(std::size_t size) {
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// Counts direct entries, hidden ones included, so a temporary file left behind raises the number.
std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The sizes sit on the edges of the 64 KiB pieces: nothing, one byte, one byte less than a piece,
// exactly one, one byte more and exactly two. The last, 200000, is three full pieces and a rest of
// 3392 bytes.
TEST(Numbrel32, RoundTripsEverySize) {
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 131072u, 200000u}) {
        fixtures::TempFolder folder("textexec-numbrel");
        const std::string plain = RandomBytes(size);
        folder.write("a.bin", plain);
        ASSERT_EQ(Tool("/E", folder.file("a.bin"), folder.file("a.bin.rc4"), "key one").exitCode, 0) << size;
        // Even the encrypted form of an empty file must be longer than 68 bytes: at exactly 68 the
        // remainder would be empty and equal to the empty plain text, and below that substr
        // throws.
        EXPECT_NE(folder.read("a.bin.rc4").substr(68), plain) << size;
        ASSERT_EQ(Tool("/d", folder.file("a.bin.rc4"), folder.file("b.bin"), "key one").exitCode, 0) << size;
        EXPECT_EQ(folder.read("b.bin"), plain) << size;
        // The plain file, the encrypted one and the decrypted one, with nothing beside them.
        EXPECT_EQ(EntryCount(folder.path()), 3u) << size;
    }
}

// Input and key are the same both times, so a difference can come only from something the tool
// picks afresh for each run. Without it, equal files could be recognised by their encrypted forms.
TEST(Numbrel32, TheSameFileEncryptsDifferentlyEachTime) {
    fixtures::TempFolder folder("textexec-numbrel-salt");
    folder.write("a.txt", "same");
    ASSERT_EQ(Tool("/E", folder.file("a.txt"), folder.file("1.rc4"), "k").exitCode, 0);
    ASSERT_EQ(Tool("/E", folder.file("a.txt"), folder.file("2.rc4"), "k").exitCode, 0);
    EXPECT_NE(folder.read("1.rc4"), folder.read("2.rc4"));
}

// `change` receives the whole encrypted file and returns what is written back in its place before
// decryption.
struct DamageCase {
    std::string rule;
    std::function<std::string(std::string)> change;
    std::string key;
    int exitCode;
};

TEST(Numbrel32, AWrongKeyOrAChangedFileFailsAndKeepsTheOutput) {
    // Flips the lowest bit of one byte. A position past the end falls on the last byte, which is
    // how 1u << 30 reaches the end of a file of about 100 KB. The string must not be empty.
    auto flip = [](std::size_t at) { return [at](std::string s) { s[at < s.size() ? at : s.size() - 1] ^= 1; return s; }; };
    // Exit code 3 stands for content that does not pass the check with this key, 4 for a file that
    // is not in the tool's format at all. Both a shortened file and one with a byte added must
    // count as changed.
    const std::vector<DamageCase> cases{
        {"AWrongKeyFails", [](std::string s) { return s; }, "other key", 3},
        {"AChangedSaltFails", flip(30), "key", 3},
        {"AChangedLimitFails", flip(12), "key", 3},
        {"AChangedPieceFails", flip(70000), "key", 3},
        {"AChangedLastByteFails", flip(1u << 30), "key", 3},
        {"ACutFileFails", [](std::string s) { return s.substr(0, 68 + 65536 + 17); }, "key", 3},
        {"AddedBytesFail", [](std::string s) { return s + "x"; }, "key", 3},
        {"AHeaderAskingForTooMuchMemoryIsRefused", [](std::string s) { return s.replace(27, 1, 1, '\x7f'); }, "key", 3},
        {"AFileOfAnotherKindIsNoEncryptedFile", [](std::string) { return std::string("plain text"); }, "key", 4},
    };
    for (const DamageCase& c : cases) {
        fixtures::TempFolder folder("textexec-numbrel-damage");
        // 100000 bytes make two pieces, 65536 and 34464. Damage in the second, such as at 70000,
        // is met after the first has already been decrypted, and even then the earlier output must
        // survive.
        folder.write("a.bin", RandomBytes(100000));
        ASSERT_EQ(Tool("/E", folder.file("a.bin"), folder.file("a.rc4"), "key").exitCode, 0) << c.rule;
        folder.write("a.rc4", c.change(folder.read("a.rc4")));
        folder.write("out.bin", "earlier output");
        const auto result = Tool("/D", folder.file("a.rc4"), folder.file("out.bin"), c.key);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.rule << result.output;
        // rfind with position 0 tests for a prefix, so the message has to begin with the tool's
        // name.
        EXPECT_EQ(result.output.rfind("numbrel32: ", 0), 0u) << c.rule << result.output;
        EXPECT_EQ(folder.read("out.bin"), "earlier output") << c.rule;
        // Still the plain file, the encrypted file and the earlier output.
        EXPECT_EQ(EntryCount(folder.path()), 3u) << c.rule;
    }
}

struct CommandLineCase {
    std::string rule;
    std::vector<std::string> arguments;
    std::string input;
    int exitCode;
};

// Exit code 1 answers a faulty command line, 2 a file that cannot be used as input. The first two
// cases also show that a line end after the key is accepted, that the mode may be in lower case,
// and that an existing output is replaced, as both write the same file.
TEST(Numbrel32, TakesTheCommandLineOfTheRunner) {
    fixtures::TempFolder folder("textexec-numbrel-line");
    folder.write("a.txt", "text");
    const std::string in = "/I" + folder.file("a.txt").string();
    const std::string out = "/O" + folder.file("a.txt.rc4").string();
    const std::vector<CommandLineCase> cases{
        {"AKeyOnStandardInputWorks", {"/E", in, out, "/K"}, "key\n", 0},
        {"AKeyAfterKWorks", {"/e", in, out, "/Kkey"}, "", 0},
        {"AnEmptyKeyIsRefused", {"/E", in, out, "/K"}, "", 1},
        {"NoModeIsRefused", {in, out, "/K"}, "key", 1},
        {"NoOutputIsRefused", {"/E", in, "/K"}, "key", 1},
        {"NoKeyOptionIsRefused", {"/E", in, out}, "key", 1},
        {"AnUnknownOptionIsRefused", {"/E", in, out, "/K", "/X"}, "key", 1},
        {"AMissingInputIsAFileError", {"/E", "/I" + folder.file("none").string(), out, "/K"}, "key", 2},
        {"AFolderIsNoInput", {"/E", "/I" + folder.path().string(), out, "/K"}, "key", 2},
    };
    for (const CommandLineCase& c : cases) {
        EXPECT_EQ(RunTool(c.arguments, c.input).exitCode, c.exitCode) << c.rule;
    }
}

struct ModeCase {
    std::string rule;
    fs::perms input;
    fs::perms output;
};

// An encrypted copy must not be open to more people than its source, and must not inherit the
// right to run as the file's owner: 04755 becomes 0755.
TEST(Numbrel32, TheOutputKeepsThePermissionBitsButNoSetIdBits) {
    const std::vector<ModeCase> cases{
        {"APrivateFileStaysPrivate", fs::perms(0600), fs::perms(0600)},
        {"AReadableFileStaysReadable", fs::perms(0644), fs::perms(0644)},
        {"ASetUserIdBitIsDropped", fs::perms(04755), fs::perms(0755)},
    };
    for (const ModeCase& c : cases) {
        fixtures::TempFolder folder("textexec-numbrel-mode");
        folder.write("a.txt", "text");
        fs::permissions(folder.file("a.txt"), c.input);
        ASSERT_EQ(Tool("/E", folder.file("a.txt"), folder.file("a.txt.rc4"), "k").exitCode, 0) << c.rule;
        // permissions() reports the set-id bits too, so equality with 0755 proves that 04000 is
        // gone.
        EXPECT_EQ(fs::status(folder.file("a.txt.rc4")).permissions(), c.output) << c.rule;
    }
}

// Input and output are one path here, so the tool may replace the file only after the whole
// content has passed its check; otherwise a wrong key would destroy the sole copy.
TEST(Numbrel32, DecryptingOverItsOwnInputReplacesItOnlyWhenAuthentic) {
    fixtures::TempFolder folder("textexec-numbrel-same");
    folder.write("a.txt", "plain");
    ASSERT_EQ(Tool("/E", folder.file("a.txt"), folder.file("data"), "key").exitCode, 0);
    const std::string sealed = folder.read("data");
    EXPECT_EQ(Tool("/D", folder.file("data"), folder.file("data"), "wrong").exitCode, 3);
    // The failed attempt must leave every byte in place, since the next step decrypts the same
    // file with the right key.
    EXPECT_EQ(folder.read("data"), sealed);
    EXPECT_EQ(Tool("/D", folder.file("data"), folder.file("data"), "key").exitCode, 0);
    EXPECT_EQ(folder.read("data"), "plain");
}

// A named pipe or a device is no file to encrypt: refused at once, never waited on for a writer.
TEST(Numbrel32, AnythingButAFileIsRefusedWithoutWaiting) {
    fixtures::TempFolder folder("textexec-numbrel-special");
    // Opening a pipe for reading normally blocks until some process opens it for writing, and
    // nobody does so here.
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    for (const fs::path& input : {folder.file("pipe"), fs::path("/dev/null"), folder.path()}) {
        SCOPED_TRACE(input.string());
        platform::ProgramRequest request;
        request.program = kTool;
        request.arguments = {"/E", "/I" + input.string(), "/O" + folder.file("out.rc4").string(), "/K"};
        request.input = "key";
        // Turns a tool that waits on the pipe into a failed check on `timedOut` after 10 seconds,
        // in place of a test that hangs.
        request.limit = std::chrono::milliseconds(10000);
        const platform::ProgramOutput result = platform::RunProgram(request);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_FALSE(fs::exists(folder.file("out.rc4")));
    }
}

}  // namespace
