// The FTP test fixtures themselves, driven by a tiny raw-socket FTP exchange (not the project's
// client): each real server logs in, lists and sends a file in active mode, accepts writes, and
// leaves nothing behind; the fake peer replays its script and records what it received.
#include "fixtures/daemon_process.h"
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/ftp_server.h"
#include "fixtures/socket_io.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using fixtures::AcceptUntil;
using fixtures::DeadlineIn;
using fixtures::FakeFtpPeer;
using fixtures::Fd;
using fixtures::FtpServer;
using fixtures::FtpServerKind;
using fixtures::LineReader;
using fixtures::ListenLoopback;
using fixtures::LocalPort;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The client side of a control connection, just enough to drive the fixtures.
class RawFtp {
public:
    // The greeting is left unread. The caller has to take it with login() or reply() before
    // sending a command, or each later reply would be matched to the wrong command.
    RawFtp(const std::string& host, std::uint16_t port) : control_(fixtures::ConnectLoopback(host, port)) {}

    // One reply: a single line, or "ddd-" up to the line that starts with "ddd ".
    Lines reply() {
        // An empty result means that no line could be read in time.
        Lines lines;
        auto line = reader_.readLine(control_.get(), DeadlineIn(10s));
        if (!line) return lines;
        lines.push_back(*line);
        // The first line decides the form: "220-Welcome" sets the end marker to "220 ", so a line
        // such as "220-more" in between does not end the reply.
        if (line->size() >= 4 && (*line)[3] == '-') {
            std::string end = line->substr(0, 3) + " ";
            // Every line gets its own ten seconds. If reading fails midway, the lines collected so
            // far are returned.
            while ((line = reader_.readLine(control_.get(), DeadlineIn(10s)))) {
                lines.push_back(*line);
                if (line->compare(0, 4, end) == 0) break;
            }
        }
        return lines;
    }
    // This only sends. The reply stays on the connection until reply() takes it, which lets a test
    // act in between.
    void send(const std::string& line) { EXPECT_TRUE(fixtures::SendAll(control_.get(), line + "\r\n")); }
    Lines command(const std::string& line) {
        send(line);
        return reply();
    }
    int code(const std::string& line) {
        Lines lines = command(line);
        // Only the leading digits of the first line count, so "226 Done" gives 226. No reply at
        // all gives 0, which matches no expected code.
        return lines.empty() ? 0 : std::atoi(lines.front().c_str());
    }
    // PORT with a fresh listener; returns it so the caller can accept the server's connection.
    Fd port(int expectedCode = 200) {
        // Port 0 lets the system pick a free port, which is then read back. PORT carries it as
        // high and low byte: 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
        Fd listener = ListenLoopback(0);
        std::uint16_t p = LocalPort(listener.get());
        EXPECT_EQ(code("PORT 127,0,0,1," + std::to_string(p >> 8) + "," + std::to_string(p & 0xff)), expectedCode);
        return listener;
    }
    // An active-mode download (LIST, RETR): the bytes, and the preliminary and final reply codes.
    struct Download { std::string bytes; int first = 0; int last = 0; };
    Download download(const std::string& line) {
        Fd listener = port();
        Download result;
        // The first reply can be read before accepting, because the listener is already open and
        // the system completes the server's connection in its queue.
        result.first = code(line);
        Fd data = AcceptUntil(listener.get(), DeadlineIn(10s));
        EXPECT_TRUE(data.valid()) << line << ": no data connection";
        // The closing of the data connection marks the end of the data; no length is sent.
        if (data.valid()) result.bytes = LineReader().readAll(data.get(), DeadlineIn(10s));
        data.reset();  // proftpd sends its final reply only once the client has closed its side too
        Lines last = reply();
        result.last = last.empty() ? 0 : std::atoi(last.front().c_str());
        return result;
    }
    int upload(const std::string& line, const std::string& bytes) {
        Fd listener = port();
        int first = code(line);
        Fd data = AcceptUntil(listener.get(), DeadlineIn(10s));
        EXPECT_TRUE(data.valid() && fixtures::SendAll(data.get(), bytes));
        // Closing is what tells the server the file is complete. Without it the server would go on
        // waiting for data and the final reply would not come.
        data.reset();
        Lines last = reply();
        // Both codes are valid here: 150 announces a new data connection, 125 one that is already
        // open.
        EXPECT_TRUE(first == 150 || first == 125) << line << " got " << first;
        return last.empty() ? 0 : std::atoi(last.front().c_str());
    }
    void login(const std::string& user, const std::string& password) {
        // The server speaks first, so the greeting has to be read before USER, or it would be
        // taken for the answer to USER.
        Lines greeting = reply();
        ASSERT_FALSE(greeting.empty());
        EXPECT_EQ(greeting.front().substr(0, 3), "220");
        EXPECT_EQ(code("USER " + user), 331);
        EXPECT_EQ(code("PASS " + password), 230);
    }

private:
    Fd control_;
    LineReader reader_;
};

// `root` and every process below it, from the parent links in /proc.
std::vector<pid_t> ProcessTree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> links;  // {pid, parent}
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        // Only entries named entirely in digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        // The program name stands in parentheses and may itself contain spaces or a closing
        // parenthesis, so the last one is searched for. In "42 (a) b) S 7" it is at index 8, and
        // the fields from index 10 on give state S and parent 7. A process that ended in the
        // meantime has no readable line and is skipped.
        auto close = std::getline(stat, text) ? text.rfind(')') : std::string::npos;
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent) links.emplace_back(std::stoi(name), parent);
    }
    std::vector<pid_t> tree = {root};
    // The list grows while it is walked, so children found are searched for children of their own.
    // It is indexed because push_back may move the elements, which would break an iterator.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : links)
            if (parent == tree[i]) tree.push_back(pid);
    return tree;
}

// Running, not a zombie that its new parent has yet to reap.
bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    // A process that has been reaped has no stat entry left, so a failed read counts as not alive.
    if (!std::getline(stat, text)) return false;
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// The fixture holds no server. Each test creates its own, which lets the cleanup test decide when
// it ends.
class RealServer : public ::testing::TestWithParam<FtpServerKind> {};

TEST_P(RealServer, LogsInListsAndSendsAFileInActiveMode) {
    FtpServer server(GetParam());
    server.writeFile("a.txt", "hello\nworld\n");
    RawFtp ftp(server.host(), server.port());
    ftp.login(server.user(), server.password());
    // In binary type the file arrives with its bare line feeds; a text transfer would send CR LF
    // and the comparison below would fail.
    EXPECT_EQ(ftp.code("TYPE I"), 200);

    auto listing = ftp.download("LIST");
    EXPECT_TRUE(listing.first == 150 || listing.first == 125) << listing.first;
    EXPECT_EQ(listing.last, 226);
    // The layout of a listing differs between servers, so only the file name is looked for.
    EXPECT_NE(listing.bytes.find("a.txt"), std::string::npos) << listing.bytes;

    auto file = ftp.download("RETR a.txt");
    EXPECT_TRUE(file.first == 150 || file.first == 125) << file.first;
    EXPECT_EQ(file.last, 226);
    EXPECT_EQ(file.bytes, "hello\nworld\n");
    EXPECT_EQ(ftp.code("QUIT"), 221);

    Lines commands = server.receivedCommands("QUIT");
    // The eight are USER, PASS, TYPE, PORT, LIST, PORT, RETR and QUIT. Each download sends a PORT
    // of its own, and the port numbers change from run to run.
    ASSERT_EQ(commands.size(), 8u) << server.commandLog();
    EXPECT_EQ(commands[0], "USER " + server.user());
    EXPECT_EQ(commands[1], "PASS ****");
    EXPECT_EQ(commands[2], "TYPE I");
    EXPECT_EQ(commands[3].rfind("PORT 127,0,0,1,", 0), 0u) << commands[3];
    EXPECT_EQ(commands[4], "LIST");
    EXPECT_EQ(commands[6], "RETR a.txt");
    EXPECT_EQ(commands[7], "QUIT");
}

TEST_P(RealServer, AcceptsUploadsFoldersRenamesAndDeletes) {
    FtpServer server(GetParam());
    server.writeFile("old.txt", "x");
    RawFtp ftp(server.host(), server.port());
    ftp.login(server.user(), server.password());
    ASSERT_EQ(ftp.code("TYPE I"), 200);
    // Each row: the command, the reply it must get (servers agree on these).
    struct Row { std::string command; int reply; };
    // The rows depend on their order: sub has to exist before the rename moves a file into it,
    // RNTO has to follow RNFR directly, and RMD needs the folder emptied by DELE.
    const std::vector<Row> rows = {{"MKD sub", 257},       {"RNFR old.txt", 350}, {"RNTO sub/new.txt", 250},
                                   {"DELE sub/new.txt", 250}, {"RMD sub", 250}};
    for (const auto& row : rows) EXPECT_EQ(ftp.code(row.command), row.reply) << row.command;
    EXPECT_EQ(ftp.upload("STOR up.bin", std::string(100000, '\x7f')), 226);
    // APPE adds to the file just stored, so the final size is 100000 + 4 bytes.
    EXPECT_EQ(ftp.upload("APPE up.bin", "tail"), 226);
    EXPECT_EQ(ftp.code("QUIT"), 221);

    EXPECT_FALSE(server.exists("old.txt"));
    EXPECT_FALSE(server.exists("sub"));
    EXPECT_EQ(server.readFile("up.bin"), std::string(100000, '\x7f') + "tail");
}

TEST_P(RealServer, LeavesNoProcessAndNoFolderBehind) {
    std::vector<pid_t> processes;
    std::filesystem::path root;
    {
        FtpServer server(GetParam());
        root = server.root();
        RawFtp ftp(server.host(), server.port());  // a session still open when the server stops
        ftp.login(server.user(), server.password());
        EXPECT_EQ(ftp.code("NOOP"), 200);
        // The tree has to be recorded while the server runs: once a parent ends, its children get
        // another parent and can no longer be found from this root. The NOOP answered just before
        // shows that the session is being served.
        processes = ProcessTree(server.pid());
        // vsftpd and proftpd fork session processes (vsftpd's leave the process group).
        if (GetParam() != FtpServerKind::Pyftpdlib) {
            EXPECT_GE(processes.size(), 2u);
        }
    }
    // There is no waiting here, so the server's destructor has to return only after the processes
    // have ended.
    for (pid_t pid : processes) EXPECT_FALSE(Alive(pid)) << pid;
    EXPECT_FALSE(std::filesystem::exists(root));
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServer, ::testing::ValuesIn(fixtures::AllFtpServerKinds()),
                         fixtures::FtpServerTestName);

// How a server that cannot start shows: its exit status and its own words, never a silent skip.
TEST(DaemonProcess, ReportsHowAProgramEndedAndWhatItSaid) {
    struct Row { std::string rule; std::vector<std::string> argv; std::string status; std::string output; };
    // The output column includes what the program wrote to its error stream. A death by signal
    // shows as 128 plus the signal number, so signal 9 gives exit code 137.
    const std::vector<Row> rows = {
        {"exit code", {"/bin/sh", "-c", "echo port in use >&2; exit 3"}, "exit code 3", "port in use\n"},
        {"missing program", {"/nonexistent/ftpd"}, "exit code 127", "cannot execute the server program\n"},
        {"killed by a signal", {"/bin/sh", "-c", "kill -9 $$"}, "exit code 137", ""},
    };
    for (const auto& row : rows) {
        // The folder is declared before the process, so it is still there when the process is
        // destroyed.
        fixtures::TempFolder folder;
        fixtures::DaemonProcess process(row.argv, folder.file("output.txt"));
        // The deadline bounds the loop: a program that hangs fails the status check instead of
        // blocking the test.
        fixtures::Deadline deadline = DeadlineIn(10s);
        while (!process.exited() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(process.status(), row.status) << row.rule;
        EXPECT_EQ(folder.read("output.txt"), row.output) << row.rule;
    }
}

TEST(DaemonProcess, StopEndsAProgramAndWhatItStarted) {
    fixtures::TempFolder folder;
    // setsid puts the first sleep in a session and process group of its own, so a signal to the
    // shell's group would miss it. Stopping has to find it another way.
    fixtures::DaemonProcess process({"/bin/sh", "-c", "setsid sleep 60 & sleep 60"}, folder.file("output.txt"));
    std::vector<pid_t> tree;
    fixtures::Deadline deadline = DeadlineIn(10s);
    // The processes appear one after another, so the tree is read again until all four are there
    // or the time is up.
    while ((tree = ProcessTree(process.pid())).size() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(tree.size(), 4u);  // watcher, shell, and the two sleeps (one in a session of its own)
    process.stop();
    for (pid_t pid : tree) EXPECT_FALSE(Alive(pid)) << pid;
}

TEST(FakeFtpPeer, ReplaysAProxyLoginAndAnActiveListingAndRecordsTheTranscript) {
    FakeFtpPeer peer;
    // The whole script is set before start(). A reply step sends without being asked, while an
    // expect step waits for a command and then answers it. "PORT *" accepts any argument, because
    // the client's port is not known in advance.
    peer.reply("220-Welcome\r\n220 ready")
        .expect("USER anna@ftp.example.org", "331 Password please")
        .expect("PASS secret", "230 In")
        .expect("PORT *", "200 OK")
        .expect("LIST", "150 Here it comes")
        .sendData("-rw-r--r-- 1 a a 5 Jan 1 2020 x.txt\r\n")
        .reply("226 Done")
        .expect("QUIT", "221 Bye");
    peer.start();

    RawFtp ftp(peer.host(), peer.port());
    EXPECT_EQ(ftp.reply(), (Lines{"220-Welcome", "220 ready"}));
    EXPECT_EQ(ftp.code("USER anna@ftp.example.org"), 331);
    EXPECT_EQ(ftp.code("PASS secret"), 230);
    // download() sends the PORT command itself, which is why the script and the transcript have
    // one before LIST.
    auto listing = ftp.download("LIST");
    EXPECT_EQ(listing.bytes, "-rw-r--r-- 1 a a 5 Jan 1 2020 x.txt\r\n");
    EXPECT_EQ(listing.last, 226);
    EXPECT_EQ(ftp.code("QUIT"), 221);

    ASSERT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    Lines transcript = peer.transcript();
    ASSERT_EQ(transcript.size(), 5u);
    EXPECT_EQ(transcript[2].rfind("PORT 127,0,0,1,", 0), 0u);
    // The port number differs on each run, so after the prefix check the entry is cut to a fixed
    // word and the whole list can be compared.
    transcript[2] = "PORT";
    EXPECT_EQ(transcript, (Lines{"USER anna@ftp.example.org", "PASS secret", "PORT", "LIST", "QUIT"}));
}

TEST(FakeFtpPeer, ReportsACommandOtherThanTheExpectedOne) {
    FakeFtpPeer peer;
    peer.reply("220 ready").expect("USER a", "331 ok");
    peer.start();
    RawFtp ftp(peer.host(), peer.port());
    ftp.reply();
    // The scripted reply is sent even though the command differs, so the client is not left
    // waiting. The difference shows only in finish() and mismatches().
    EXPECT_EQ(ftp.code("USER b"), 331);
    EXPECT_FALSE(peer.finish());
    EXPECT_EQ(peer.mismatches(), (Lines{"expected \"USER a\", got \"USER b\""}));
}

TEST(FakeFtpPeer, ResetsADownloadAfterPartialDataAndThenFails) {
    FakeFtpPeer peer;
    peer.sendRaw("220 ready\n")  // a bare LF line end
        .expect("PORT *", "200 OK")
        .expect("RETR big", "150 Opening (1000 bytes)")
        .sendDataThenReset("first part")
        .reply("426 Connection reset");
    peer.start();
    RawFtp ftp(peer.host(), peer.port());
    EXPECT_EQ(ftp.reply(), Lines{"220 ready"});
    auto file = ftp.download("RETR big");
    EXPECT_EQ(file.bytes, "first part");
    EXPECT_EQ(file.last, 426);
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
}

TEST(FakeFtpPeer, HoldsAStalledDataConnectionUntilTheScriptClosesIt) {
    FakeFtpPeer peer;
    peer.reply("220 ready")
        .expect("PORT *", "200 OK")
        .expect("RETR slow", "150 Opening")
        .sendDataThenHold("first line\r\n")
        .expect("ABOR", "426 Transfer aborted")
        .closeData()
        .reply("226 Abort done");
    peer.start();
    RawFtp ftp(peer.host(), peer.port());
    ftp.reply();
    // The steps are written out instead of calling download(), which reads until the data
    // connection closes. Here it closes only after ABOR, so download() would wait out its
    // deadline.
    Fd listener = ftp.port();
    EXPECT_EQ(ftp.code("RETR slow"), 150);
    Fd data = AcceptUntil(listener.get(), DeadlineIn(10s));
    ASSERT_TRUE(data.valid());
    LineReader reader;
    EXPECT_EQ(reader.readLine(data.get(), DeadlineIn(10s)), "first line");
    EXPECT_EQ(ftp.command("ABOR"), (Lines{"426 Transfer aborted"}));
    // The same reader is used again, so bytes it had buffered after the first line would show up
    // here.
    EXPECT_EQ(reader.readAll(data.get(), DeadlineIn(10s)), "");
    // An empty read could also mean that the time ran out; closed() confirms that the peer ended
    // the connection.
    EXPECT_TRUE(reader.closed());
    EXPECT_EQ(ftp.reply(), Lines{"226 Abort done"});
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
}

TEST(FakeFtpPeer, ReceivesAnUploadOverAPassiveConnection) {
    FakeFtpPeer peer;
    // The peer picks the data port itself, so expectPasv() takes no reply text and the client has
    // to read the address from the 227 line.
    peer.reply("220 ready").expectPasv().expect("STOR up.txt", "150 Go").receiveData().reply("226 Stored");
    peer.start();
    RawFtp ftp(peer.host(), peer.port());
    ftp.reply();
    Lines pasv = ftp.command("PASV");
    ASSERT_EQ(pasv.size(), 1u);
    unsigned h[4], p[2];
    ASSERT_EQ(std::sscanf(pasv[0].c_str(), "227 Entering Passive Mode (%u,%u,%u,%u,%u,%u)", &h[0], &h[1], &h[2], &h[3],
                          &p[0], &p[1]),
              6);
    EXPECT_EQ(ftp.code("STOR up.txt"), 150);
    // The last two numbers are the high and low byte of the port: 195 and 80 give 195 * 256 + 80 =
    // 50000.
    Fd data = fixtures::ConnectLoopback("127.0.0.1", static_cast<std::uint16_t>(p[0] * 256 + p[1]));
    ASSERT_TRUE(fixtures::SendAll(data.get(), "uploaded bytes"));
    // Closing the connection ends the upload, and the 226 comes only after that.
    data.reset();
    EXPECT_EQ(ftp.reply(), Lines{"226 Stored"});
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    EXPECT_EQ(peer.uploads(), Lines{"uploaded bytes"});
    EXPECT_EQ(peer.transcript(), (Lines{"PASV", "STOR up.txt"}));
}

TEST(FakeFtpPeer, StallsUntilTheClientGivesUpThenTakesTheNextConnection) {
    FakeFtpPeer peer;
    peer.reply("220 ready").stall().reply("421 Too many users").closeControl();
    peer.start();
    {
        // The inner block matters: its end destroys the client and closes the connection, which
        // ends the stall and lets the script go on with the next client.
        RawFtp first(peer.host(), peer.port());
        EXPECT_EQ(first.reply(), Lines{"220 ready"});
        // send() is used because command() would wait ten seconds for a reply that the script
        // never gives.
        first.send("NOOP");  // no reply will come: the client gives up and hangs up
    }
    RawFtp second(peer.host(), peer.port());
    EXPECT_EQ(second.reply(), Lines{"421 Too many users"});
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
    // The command received during the stall is still recorded; the second client sent none.
    EXPECT_EQ(peer.transcript(), Lines{"NOOP"});
}

}  // namespace
