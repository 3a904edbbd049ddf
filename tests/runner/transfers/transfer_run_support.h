#pragma once
// Runs of `halcrest /hide` for the transfer commands: a script with the server's port, the
// lines the transfer commands wrote (echoes and their own lines, dates masked), file hashes.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "ftpclient/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace transfertest {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The lines between the login and " DISCONNECT" that the transfer commands write: the echoes
// (but those of "LET ") and their own lines, without the protocol lines of the status texts.
inline Lines TransferLines(const Lines& log) {
    static const std::vector<std::string> kOwn = {
        "   ---> <now>: Retrieving", "   ---> <now>: Sending", "   ---> <now>: Moving", "   ---> <now>: UNABLE",
        "  ---> ", "   ---> Error", "   ---> Skipped", "   ---> Generated", "   ---> Check", "   ---> FTP Server",
        "   ---> ASCII transfer", "   ---> BINARY transfer", "   ---> Failed to", "   ---> Remote file",
        "   ---> No Remote", Blanks(23), Blanks(17) + "Fail message", Blanks(12) + "> "};
    Lines mine;
    bool inside = false;
    for (const std::string& line : log) {
        if (line == "   ---> <now>: Connected to 127.0.0.1") {
            inside = true;
            continue;
        }
        if (line == " DISCONNECT") break;
        if (!inside) continue;
        bool own = line.size() > 1 && line[0] == ' ' && line[1] != ' ' && line.rfind(" LET ", 0) != 0;
        for (const std::string& prefix : kOwn) own = own || line.rfind(prefix, 0) == 0;
        if (own) mine.push_back(line);
    }
    return mine;
}

// The TYPE command last sent before `command`; "none" when there was none.
inline std::string TypeBefore(const Lines& commands, const std::string& command) {
    auto at = std::find(commands.begin(), commands.end(), command);
    EXPECT_NE(at, commands.end()) << command;
    auto type = std::find_if(std::make_reverse_iterator(at), commands.rend(),
                             [](const std::string& c) { return c.rfind("TYPE ", 0) == 0; });
    return type == commands.rend() ? std::string("none") : *type;
}

inline std::uint64_t HashOf(const std::filesystem::path& path) {
    return testsupport::ContentHash(fixtures::ReadFileBytes(path));
}
inline std::uint64_t HashOf(const std::string& bytes) { return testsupport::ContentHash(bytes); }

// Sets a file's modification time (seconds since 1970).
inline void SetModified(const std::filesystem::path& path, std::time_t when) {
    utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

inline constexpr std::time_t kDay = 24 * 60 * 60;

// Runs the script in `work`, with TZ=UTC so that listing dates and file dates agree; the log
// with dates masked.
inline Lines RunScript(const fixtures::TempFolder& work, const std::string& script) {
    work.write("job.ftp", script);
    auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt", 90,
                                        {"TZ=UTC"});
    EXPECT_EQ(result.exitCode, fixtures::ExitStatusShownBy(result.log)) << result.standardError;
    EXPECT_TRUE(result.logExists) << result.standardError;
    return fixtures::MaskDates(result.log);
}

// "LET OK = success" and an echo that shows it.
inline std::string ShowSuccess(const std::string& tag) {
    return "LET OK = success\r\nPROXYUSER=" + tag + " %%OK%%\r\n";
}

// A run of `halcrest /hide` against the scripted fake peer: the peer greets and takes anna's
// login, the test adds its steps, and the script logs in, runs its body and logs out.
class PeerRun : public ::testing::Test {
protected:
    void SetUp() override { ExpectLogin(); }
    void ExpectLogin() {
        peer_.reply("220 ready")
            .expect("USER anna", "331 Password please")
            .expect("PASS secret", "230 In")
            .expect("PWD", "257 \"/\" is the current directory");
    }
    // The whole log (dates masked) once the peer's script, ended by QUIT, has run.
    Lines RunLog(const std::string& body) {
        peer_.expect("QUIT", "221 Bye");
        peer_.start();
        const std::string script = "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=secret\r\nPORT=" +
                                   std::to_string(peer_.port()) + "\r\nCONNECT\r\n" + body + "DISCONNECT\r\n";
        Lines log = RunScript(work_, script);
        EXPECT_TRUE(peer_.finish()) << ::testing::PrintToString(peer_.mismatches());
        return log;
    }
    std::string Local(const std::string& name) const { return (work_.path() / name).string(); }
    // PORT, LIST with the mask, the lines, the final reply.
    void Listing(const std::string& mask, const std::string& lines) {
        peer_.expect("PORT *", "200 OK")
            .expect(mask.empty() ? "LIST" : "LIST " + mask, "150 Here it comes")
            .sendData(lines)
            .reply("226 Done");
    }
    void Retrieve(const std::string& name, const std::string& bytes) {
        peer_.expect("PORT *", "200 OK").expect("RETR " + name, "150 Sending").sendData(bytes).reply("226 Done");
    }

    fixtures::FakeFtpPeer peer_;
    fixtures::TempFolder work_{"halcrest-transfer-peer"};
};

}  // namespace transfertest
