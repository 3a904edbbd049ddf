// Whole runs of `halcrest /hide` whose command writes a local file where a named pipe, a device
// node or a link stands: downloads against vsftpd, the local copy, the file encryption, unzip
// and text-file commands. Each run ends by itself (a bounded wait, no signal). A pipe or device
// is never opened, replaced or counted as written: the command fails with a line naming it and
// the node keeps its kind. A link is written where it leads, except where the command refuses
// links, which it says.
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

enum class Kind { Pipe, Device, Link };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Pipe: return "pipe";
    case Kind::Device: return "device";
    case Kind::Link: return "link";
    }
    return "";
}

mode_t TypeOf(const fs::path& path) {
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

const std::string kOld = "012";
const std::string kRemote = "0123456789";

// The node at `path`; a link leads to "real/<its name>", a regular file holding kOld.
void MakeNode(const fixtures::TempFolder& work, const fs::path& path, Kind kind) {
    fs::create_directories(path.parent_path());
    switch (kind) {
    case Kind::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path; break;
    // The numbers of /dev/null: written, it would take everything and report success.
    case Kind::Device: ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << path; break;
    case Kind::Link:
        fs::create_directories(work.path() / "real");
        work.write("real/" + path.filename().string(), kOld);
        fs::create_symlink(work.path() / "real" / path.filename(), path);
        break;
    }
    // Older than any remote file, so that "GETIFNEWER " wants to replace it.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    utimensat(AT_FDCWD, path.c_str(), old, 0);
}

struct Row {
    const char* command;
    std::string body;        // the script lines; "done" shows success afterwards
    std::string node;        // the node's path in the work folder
    std::string shown;       // how the refusal names it: "<work>" stands for the work folder
    std::string refusal;     // the line before the name, and the reason after it; "" where no line comes
    std::string afterName;   // what follows the name
    std::vector<Kind> kinds;
    // For a link: what the file it leads to holds afterwards, or "" when the command refuses links
    // (then `linkRefusal` is its line).
    std::function<std::string()> linkResult;
    std::string linkRefusal;
    bool server = false;     // the row logs in to the server first
    // "success" after a refused link: a tree download skips it and goes on.
    const char* linkSuccess = "False";
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const std::string kShow = "LET OK = success\r\nPROXYUSER=done %%OK%%\r\n";
const std::string kNotRegular = ": it is not a regular file";
const std::vector<Kind> kAll{Kind::Pipe, Kind::Device, Kind::Link};

std::vector<Row> Rows() {
    const auto whole = [] { return kRemote; };
    const auto appended = [] { return kOld + kRemote; };
    const std::string create = "   ---> Cannot create file \"";
    const std::string open = "   ---> Cannot open file \"";
    const std::string link = "\": it is a link";
    return {
        {"GET", "GET a.txt a.txt\r\n", "a.txt", "<work>/a.txt", create, kNotRegular, kAll, whole, "", true},
        {"GET of a set", "GET a*.txt\r\n", "a.txt", "<work>/a.txt", create, kNotRegular, kAll, {},
         create + "<work>/a.txt" + link, true},
        {"MOVETOLOCAL", "MOVETOLOCAL m_<kind>.txt a.txt\r\n", "a.txt", "<work>/a.txt", create, kNotRegular, kAll, whole, "", true},
        {"APPEND-GET", "APPEND-GET a.txt a.txt\r\n", "a.txt", "<work>/a.txt", open, kNotRegular, kAll, appended, "", true},
        {"RESUME-GET", "RESUME-GET a.txt a.txt\r\n", "a.txt", "<work>/a.txt", open, kNotRegular, kAll, whole, "", true},
        {"GETIFNEWER", "GETIFNEWER a*.txt <work>\r\n", "a.txt", "<work>/a.txt", create, kNotRegular, kAll, {},
         create + "<work>/a.txt" + link, true},
        {"GETTREE", "GETTREE /sub/*.* tree\r\n", "tree/a.txt", "a.txt", create, kNotRegular, kAll, {},
         "   ---> Skipped local link \"a.txt\"", true, "True"},
        {"LOCAL-COPY", "LOCAL-CD .\r\nLOCAL-COPY src.txt a.txt\r\n", "a.txt", "<work>/a.txt",
         "   ---> Error: Local Copy: \"", kNotRegular, kAll, whole, ""},
        {"ENCRYPTFILE", "ENCRYPTPASSWORD key\r\nENCRYPTFILE src.txt\r\n", "src.txt.rc4", "<work>/src.txt.rc4",
         "   ---> Error: During ENCRYPTFILE: numbrel32: ", kNotRegular, {Kind::Pipe, Kind::Device}, {}, ""},
        {"DECRYPTFILE",
         "ENCRYPTPASSWORD key\r\nENCRYPTFILE orig/a.txt\r\nLOCAL-COPY orig/a.txt.rc4 a.txt.rc4\r\nDECRYPTFILE a.txt.rc4\r\n",
         "a.txt", "<work>/a.txt", "   ---> Error: During DECRYPTFILE: numbrel32: ", kNotRegular, kAll, whole, ""},
        {"UNZIP", "PREPAREZIP orig/pack.zip\r\nADDTOZIP orig/a.txt\r\nZIP\r\nUNZIP <work>\r\n", "a.txt", "a.txt",
         "   ---> UNZIP skipped ", kNotRegular, kAll, {}, "   ---> UNZIP skipped a.txt: a link stands in its place"},
        {"SAVETOFILE", "SAVETOFILE a.txt 0123456789\r\n", "a.txt", "<work>/a.txt", "   ---> Cannot write \"", kNotRegular,
         {Kind::Device, Kind::Link}, whole, ""},
        {"OUTPUTOPEN", "OUTPUTOPEN 1 a.txt\r\nOUTPUTWRITE 1 0123456789\r\nOUTPUTCLOSE 1\r\n", "a.txt", "<work>/a.txt",
         "   ---> Cannot write \"", kNotRegular, {Kind::Device, Kind::Link}, [] { return kRemote + "\r\n"; }, ""},
    };
}

// One run of a row with one kind of node.
struct TargetRun {
    const Row* row;
    Kind kind;
    std::unique_ptr<fixtures::TempFolder> work;
    fixtures::HalcrestResult result;
};

// Every run in its own folder, a few side by side.
void RunSideBySide(std::vector<TargetRun>& runs) {
    constexpr std::size_t kSideBySide = 6;
    for (std::size_t first = 0; first < runs.size(); first += kSideBySide) {
        std::vector<std::future<fixtures::HalcrestResult>> started;
        for (std::size_t i = first; i < std::min(runs.size(), first + kSideBySide); ++i) {
            const fs::path folder = runs[i].work->path();
            started.push_back(std::async(std::launch::async, [folder] {
                return fixtures::RunHalcrest({"job.ftp", "/hide"}, folder, folder / "job.History.txt", 60);
            }));
        }
        for (std::size_t i = 0; i < started.size(); ++i) runs[first + i].result = started[i].get();
    }
}

TEST(SpecialTargetsRun, ANodeThatIsNoRegularFileIsNeverWrittenOrReplaced) {
    fixtures::FtpServer server(fixtures::FtpServerKind::Vsftpd);
    server.writeFile("a.txt", kRemote);
    for (Kind kind : kAll) server.writeFile(std::string("m_") + KindName(kind) + ".txt", kRemote);
    server.makeDir("sub");
    server.writeFile("sub/a.txt", kRemote);
    const std::vector<Row> rows = Rows();
    std::vector<TargetRun> runs;
    for (const Row& row : rows) {
        for (Kind kind : row.kinds) {
            TargetRun& run = runs.emplace_back(TargetRun{&row, kind, std::make_unique<fixtures::TempFolder>("halcrest-special"), {}});
            const fixtures::TempFolder& work = *run.work;
            work.write("src.txt", kRemote);
            fs::create_directories(work.path() / "orig");
            work.write("orig/a.txt", kRemote);
            MakeNode(work, work.path() / row.node, kind);
            const std::string body = Replace(Replace(row.body, "<work>", work.path().string()), "<kind>", KindName(kind)) + kShow;
            work.write("job.ftp", row.server ? fixtures::LoginScript(server, body) : body);
        }
    }
    RunSideBySide(runs);
    for (const TargetRun& run : runs) {
        const Row& row = *run.row;
        const fs::path work = run.work->path();
        const std::string rule = std::string(row.command) + " onto a " + KindName(run.kind);
        EXPECT_EQ(run.result.exitCode, 0) << rule << ": the run ends by itself\n" << run.result.standardError;
        const Lines log = fixtures::MaskDates(run.result.log);
        auto logged = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
        const fs::path node = work / row.node;
        if (run.kind == Kind::Link) {
            EXPECT_EQ(TypeOf(node), static_cast<mode_t>(S_IFLNK)) << rule << ": the link stays";
            const std::string real = fixtures::ReadFileBytes(work / "real" / node.filename());
            if (row.linkResult) {
                EXPECT_EQ(real, row.linkResult()) << rule << ": written where the link leads";
                EXPECT_TRUE(logged(" PROXYUSER=done True")) << rule << "\n" << ::testing::PrintToString(log);
            } else {
                EXPECT_EQ(real, kOld) << rule;
                EXPECT_TRUE(logged(Replace(row.linkRefusal, "<work>", work.string())))
                    << rule << "\n" << ::testing::PrintToString(log);
                EXPECT_TRUE(logged(std::string(" PROXYUSER=done ") + row.linkSuccess))
                    << rule << "\n" << ::testing::PrintToString(log);
            }
            continue;
        }
        EXPECT_EQ(TypeOf(node), run.kind == Kind::Pipe ? static_cast<mode_t>(S_IFIFO) : static_cast<mode_t>(S_IFCHR))
            << rule << ": the node stays";
        const std::string refusal = row.refusal + Replace(row.shown, "<work>", work.string()) +
                                    (row.refusal.back() == '"' ? "\"" : "") + row.afterName;
        EXPECT_TRUE(logged(refusal)) << rule << ": " << refusal << "\n" << ::testing::PrintToString(log);
        EXPECT_TRUE(logged(" PROXYUSER=done False")) << rule << "\n" << ::testing::PrintToString(log);
    }
    // Only the downloads through a link to a file reached RETR, and only the move through one
    // deleted its source.
    const auto sessions = std::count_if(runs.begin(), runs.end(), [](const TargetRun& run) { return run.row->server; });
    const Lines commands = server.receivedCommands("QUIT", static_cast<int>(sessions));
    const auto count = [&](const std::string& command) { return std::count(commands.begin(), commands.end(), command); };
    EXPECT_EQ(count("RETR a.txt"), 3) << "GET, APPEND-GET and RESUME-GET through a link";
    EXPECT_EQ(count("RETR m_link.txt"), 1);
    EXPECT_EQ(count("RETR m_pipe.txt") + count("RETR m_device.txt"), 0);
    EXPECT_EQ(count("DELE m_link.txt"), 1);
    EXPECT_TRUE(server.exists("m_pipe.txt") && server.exists("m_device.txt") && server.exists("a.txt"));
}

}  // namespace
