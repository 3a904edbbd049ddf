// Whole runs of "SENDEMAIL" against a small scripted SMTP peer that misbehaves on demand: a
// refused greeting, a refused EHLO, a refused message, a connection dropped mid-exchange. The
// peer records what it received, so each row checks the exact command transcript as well.
#include "fixtures/halcrest_run.h"
#include "fixtures/socket_io.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using fixtures::DeadlineIn;

// Works as a command's reply or as endOfData, where Serve compares against it before sending. As a
// greeting it would be sent as plain text.
constexpr char kClose[] = "<close>";

// Answers each command by its first word; kClose ends the connection instead of answering.
struct PeerRules {
    // Serve goes on to the commands only if this starts with 220.
    std::string greeting = "220 peer ready";
    std::map<std::string, std::string> replies;
    // Answers the lone dot line after the mail text; the DATA command itself is answered through
    // Reply.
    std::string endOfData = "250 queued";
};

std::string Reply(const PeerRules& rules, const std::string& command) {
    // For a command without a blank, find gives npos and substr keeps the whole text, so "DATA" is
    // its own verb.
    const std::string verb = command.substr(0, command.find(' '));
    auto it = rules.replies.find(verb);
    // A row's reply goes before the defaults, so a "451" for DATA replaces the 354 below.
    if (it != rules.replies.end()) return it->second;
    if (verb == "DATA") return "354 go ahead";
    if (verb == "RSET" || verb == "QUIT") return "250 ok";
    return "250 ok";
}

// One connection: the lines received, the data lines as one "DATA:" entry.
Lines Serve(int listenFd, const PeerRules& rules) {
    Lines received;
    fixtures::Fd peer = fixtures::AcceptUntil(listenFd, DeadlineIn(std::chrono::seconds(60)));
    // With no connection the empty list is returned and the thread ends, so the join in the test
    // cannot hang.
    if (!peer.valid()) return received;
    // After a refusing greeting, whatever the client still sends is read and dropped, which is why
    // that row expects an empty transcript.
    if (!fixtures::SendAll(peer.get(), rules.greeting + "\r\n") || rules.greeting.rfind("220", 0) != 0) {
        fixtures::LineReader reader;
        (void)reader.readAll(peer.get(), DeadlineIn(std::chrono::seconds(30)));
        return received;
    }
    fixtures::LineReader reader;
    while (auto line = reader.readLine(peer.get(), DeadlineIn(std::chrono::seconds(30)))) {
        received.push_back(*line);
        std::string reply = Reply(rules, *line);
        if (reply == kClose) return received;
        if (!fixtures::SendAll(peer.get(), reply + "\r\n")) return received;
        // Only a DATA command answered with 354 is followed by mail text. After a 451 the next
        // line is again read as a command.
        if (line->rfind("DATA", 0) != 0 || reply.rfind("354", 0) != 0) continue;
        std::string data;
        while (auto dataLine = reader.readLine(peer.get(), DeadlineIn(std::chrono::seconds(30)))) {
            if (*dataLine == ".") break;
            // Counts each line plus one for its end, with doubled dots left in: the lines "a" and
            // "bc" give 5.
            data += *dataLine + "\n";
        }
        received.push_back("DATA:" + std::to_string(data.size()));
        // Closing here leaves the client with its whole mail sent but no word that it was
        // accepted, which must count as a failure.
        if (rules.endOfData == kClose || !fixtures::SendAll(peer.get(), rules.endOfData + "\r\n")) return received;
    }
    return received;
}

struct PeerRow {
    const char* rule;
    PeerRules rules;
    Lines transcript;   // without the data size line
    std::string error;  // the "Error message" text; empty for a delivered mail
};

// Compares whole lines, so the expected log texts must carry their exact leading blanks.
bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(SmtpPeer, EveryReplyIsCheckedAndAFailureIsNeverReportedAsSent) {
    const Lines fullExchange{"EHLO halcrest-host", "MAIL FROM:<ops@example.test>", "RCPT TO:<ann@example.test>",
                             "DATA"};
    // The inner braces fill PeerRules in order: greeting, replies, endOfData. A value left out
    // keeps its default, so rows with two values still answer the mail text with "250 queued". The
    // peer never sends "421 Disconnected"; the program itself reports that text when the
    // connection drops.
    const std::vector<PeerRow> rows = {
        {"a clean exchange is delivered", PeerRules{}, fullExchange, ""},
        {"a refused EHLO falls back to HELO",
         {"220 peer ready", {{"EHLO", "502 5.5.2 not implemented"}}},
         {"EHLO halcrest-host", "HELO halcrest-host", "MAIL FROM:<ops@example.test>", "RCPT TO:<ann@example.test>",
          "DATA"},
         ""},
        {"a refused greeting ends the send", {"554 5.3.2 no service", {}}, {}, "554 5.3.2 no service"},
        {"a refused sender ends the send",
         {"220 peer ready", {{"MAIL", "553 5.1.8 sender refused"}}},
         {"EHLO halcrest-host", "MAIL FROM:<ops@example.test>"},
         "553 5.1.8 sender refused"},
        {"a refused DATA ends the send",
         {"220 peer ready", {{"DATA", "451 4.3.0 try later"}}},
         fullExchange,
         "451 4.3.0 try later"},
        {"a refused message is not sent",
         {"220 peer ready", {}, "554 5.7.1 message refused"},
         fullExchange,
         "554 5.7.1 message refused"},
        {"a connection dropped after RCPT is a failure",
         {"220 peer ready", {{"RCPT", kClose}}},
         {"EHLO halcrest-host", "MAIL FROM:<ops@example.test>", "RCPT TO:<ann@example.test>"},
         "421 Disconnected"},
        {"a connection dropped before the final reply is a failure",
         {"220 peer ready", {}, kClose},
         fullExchange,
         "421 Disconnected"},
    };
    for (const PeerRow& row : rows) {
        fixtures::TempFolder work("halcrest-smtp-peer");
        const std::string dir = fs::canonical(work.path()).string();
        // Listening starts before the script is written, because the script needs the port and the
        // program may connect as soon as it runs.
        fixtures::Fd listener = fixtures::ListenLoopback();
        Lines received;
        // The thread writes received through a reference, so the test may read it only after the
        // join.
        std::thread server([&] { received = Serve(listener.get(), row.rules); });
        // EmailUser is the name the client gives in EHLO and HELO. The IF block leaves a line in
        // the log that shows which result the script itself saw.
        work.write("t.ftp", "LET EmailServer=127.0.0.1\r\nLET EmailPort=" + std::to_string(fixtures::LocalPort(listener.get())) +
                                "\r\nLET EmailUser=halcrest-host\r\nLET EmailSender=ops@example.test\r\n"
                                "LET EmailSubject=Peer\r\nADDRECIPIENT ann@example.test\r\nSENDEMAIL\r\n"
                                "IF success\r\nLET outcome=sent\r\nELSE\r\nLET outcome=failed\r\nENDIF\r\n");
        auto result = fixtures::RunHalcrest({dir + "/t.ftp", "/hide"}, work.path(), work.path() / "t.History.txt");
        // The join must come before the ASSERT below: that returns on failure, and destroying a
        // thread that is still joinable ends the whole test program.
        server.join();
        ASSERT_TRUE(result.logExists) << row.rule << result.standardError;
        Lines commands;
        // Drops the "DATA:" size entry but keeps the command "DATA", which has no colon.
        std::copy_if(received.begin(), received.end(), std::back_inserter(commands),
                     [](const std::string& line) { return line.rfind("DATA:", 0) != 0; });
        // Compares the complete list, so an added, missing or reordered command fails the row.
        EXPECT_EQ(commands, row.transcript) << row.rule;
        const bool delivered = Contains(result.log, "---> Message delivered !");
        EXPECT_EQ(delivered, row.error.empty()) << row.rule << ::testing::PrintToString(result.log);
        EXPECT_EQ(Contains(result.log, " LET outcome=sent"), row.error.empty()) << row.rule;
        if (!row.error.empty()) {
            EXPECT_TRUE(Contains(result.log, "           Error message: " + row.error))
                << row.rule << ::testing::PrintToString(result.log);
        }
    }
}

// A reply line that never ends fails the send once it passes 1 MiB: the client closes the
// connection (the peer stops sending long before its limit) and the log shows the line's start.
TEST(SmtpPeer, AnEndlessReplyLineFailsTheSendAndClosesTheConnection) {
    const std::string letter = "\xC3\xA9";
    std::string letters;
    // The log is expected to show 60 letters of two bytes each. A cut inside a letter would leave
    // a broken character and not match.
    for (int i = 0; i < 60; ++i) letters += letter;
    struct Row {
        const char* rule;
        Lines before;  // commands answered before the endless reply
    };
    const std::vector<Row> rows = {
        {"an endless greeting", {}},
        {"an endless reply to EHLO", {"EHLO halcrest-host"}},
    };
    for (const Row& row : rows) {
        fixtures::TempFolder work("halcrest-smtp-peer");
        const std::string dir = fs::canonical(work.path()).string();
        fixtures::Fd listener = fixtures::ListenLoopback();
        Lines received;
        bool clientClosed = false;
        std::thread server([&] {
            fixtures::Fd peer = fixtures::AcceptUntil(listener.get(), DeadlineIn(std::chrono::seconds(30)));
            if (!peer.valid()) return;
            fixtures::LineReader reader;
            // The hyphen after the code marks a reply that continues on further lines, and no CR
            // LF ever ends this first one.
            std::string start = "220-";
            if (!row.before.empty()) {
                fixtures::SendAll(peer.get(), "220 peer ready\r\n");
                // Waits for the listed commands without answering them, so the endless line
                // becomes the reply to EHLO.
                for (std::size_t i = 0; i < row.before.size(); ++i)
                    if (auto line = reader.readLine(peer.get(), DeadlineIn(std::chrono::seconds(30))))
                        received.push_back(*line);
                start = "250-";
            }
            fixtures::SendAll(peer.get(), start);
            // True means that the client closed the connection before the deadline, which is what
            // the test asks for below.
            clientClosed = fixtures::SendEndlessly(peer.get(), letter, DeadlineIn(std::chrono::seconds(20)));
        });
        work.write("t.ftp", "LET EmailServer=127.0.0.1\r\nLET EmailPort=" +
                                std::to_string(fixtures::LocalPort(listener.get())) +
                                "\r\nLET EmailUser=halcrest-host\r\nLET EmailSender=ops@example.test\r\n"
                                "ADDRECIPIENT ann@example.test\r\nSENDEMAIL\r\n");
        auto result = fixtures::RunHalcrest({dir + "/t.ftp", "/hide"}, work.path(), work.path() / "t.History.txt");
        server.join();
        ASSERT_TRUE(result.logExists) << row.rule << result.standardError;
        EXPECT_TRUE(clientClosed) << row.rule << ": the client kept reading the endless line";
        EXPECT_EQ(received, row.before) << row.rule;
        const std::string start = row.before.empty() ? "220-" : "250-";
        EXPECT_TRUE(Contains(result.log, "           Error message: Reply line longer than 1048576 bytes, connection "
                                         "closed: " + start + letters + "..."))
            << row.rule << ::testing::PrintToString(result.log);
        EXPECT_FALSE(Contains(result.log, "---> Message delivered !")) << row.rule;
        // Keeps the long reply out of the log: the error line takes 11 blanks, 72 bytes of fixed
        // text, 4 for the code, 120 for the letters and 3 dots, 210 in all.
        for (const std::string& line : result.log) EXPECT_LT(line.size(), 300u) << row.rule;
    }
}

}  // namespace
