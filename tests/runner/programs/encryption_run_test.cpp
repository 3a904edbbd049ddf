// Runs of ENCRYPTFILE and DECRYPTFILE from a copy of the program folder whose name holds a
// blank: file names with blanks and double quotes reach the tool as one argument each, and a
// program folder without the tool fails the command with a line that says so.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "platform/program_output.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class EncryptionRun : public ::testing::Test {
protected:
    fixtures::TempFolder work{"textexec-encryption-run"};
    std::string dir = fs::canonical(work.path()).string();
    fs::path programs = fs::path(dir) / "my programs";

    void copyPrograms(bool withTool) {
        fs::create_directory(programs);
        fs::copy_file(fs::path(HALCREST_PROGRAM_DIR) / "halcrest", programs / "halcrest");
        if (withTool) fs::copy_file(fs::path(HALCREST_PROGRAM_DIR) / "numbrel32", programs / "numbrel32");
    }
    // The log between the header and the end lines.
    Lines run(const std::string& script) {
        work.write("t.ftp", "LOCAL-CD \"" + dir + "\"\r\n" + script);
        platform::ProgramRequest request;
        request.program = (programs / "halcrest").string();
        request.arguments = {dir + "/t.ftp", "/hide"};
        request.environment = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=offscreen", "LC_ALL=C"};
        const platform::ProgramOutput result = platform::RunProgram(request);
        EXPECT_TRUE(result.started);
        Lines lines = fixtures::MaskDates(fixtures::ReadLogLines(work.path() / "t.History.txt"));
        if (lines.size() < 6) return lines;
        return Lines(lines.begin() + 3, lines.end() - 3);
    }
};

TEST_F(EncryptionRun, NamesWithBlanksAndQuotesStayOneArgument) {
    copyPrograms(true);
    work.write("a \"b\" c.txt", "plain text");
    EXPECT_EQ(run("ENCRYPTPASSWORD \"two words\"\r\nENCRYPTFILE \"a ''b'' c.txt\"\r\nSAVETOFILE \"a ''b'' c.txt\" gone\r\n"
                  "DECRYPTFILE \"a ''b'' c.txt.rc4\"\r\nIF success\r\nPROXYUSER=decrypted\r\nENDIF\r\n"),
              (Lines{" EncryptPassword <hidden>", " ENCRYPTFILE \"a ''b'' c.txt\"", " SAVETOFILE \"a ''b'' c.txt\" gone",
                     " DECRYPTFILE \"a ''b'' c.txt.rc4\"", " PROXYUSER=decrypted"}));
    EXPECT_EQ(work.read("a \"b\" c.txt"), "plain text");
    EXPECT_NE(work.read("a \"b\" c.txt.rc4").find("NUMBREL1"), std::string::npos);
}

TEST_F(EncryptionRun, AProgramFolderWithoutTheToolFailsTheCommand) {
    copyPrograms(false);
    work.write("a.txt", "plain text");
    EXPECT_EQ(run("ENCRYPTPASSWORD k\r\nENCRYPTFILE a.txt\r\nIF not success\r\nPROXYUSER=failed\r\nENDIF\r\n"),
              (Lines{" EncryptPassword <hidden>", " ENCRYPTFILE a.txt",
                     "   ---> Error: During ENCRYPTFILE: Cannot start \"" + programs.string() + "/numbrel32\"",
                     " PROXYUSER=failed"}));
    EXPECT_FALSE(fs::exists(work.path() / "a.txt.rc4"));
}

}  // namespace
