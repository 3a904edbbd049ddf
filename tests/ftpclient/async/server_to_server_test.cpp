// Two waiting clients make two real servers copy a file between themselves: the destination
// gets PASV, the source gets PORT with the destination's address, then RETR and STOR go out
// at once. The passive address is only handed on, never connected to by the clients.
#include "async_support.h"
#include "fixtures/ftp_server.h"
#include "../test_support.h"

namespace {

using asynctest::CliTrace;
using asynctest::PumpUntil;
using fixtures::FtpServer;
using fixtures::FtpServerKind;
using namespace ftpclient;

std::string PasvNumbers(const std::string& reply) {
    const std::size_t open = reply.find('(');
    const std::size_t close = reply.find(')', open);
    return reply.substr(open + 1, close - open - 1);
}

// The first final reply (200 or above) after the raw command was sent.
int FinalReply(const CliTrace& trace, const std::string& command) {
    bool sent = false;
    for (const auto& line : trace.display) {
        if (line == "> " + command) sent = true;
        if (sent && line.size() > 5 && line.rfind("< ", 0) == 0 && line[5] == ' ' && line[2] >= '2')
            return std::stoi(line.substr(2, 3));
    }
    return 0;
}

struct Pair {
    const char* rule;
    FtpServerKind from;
    FtpServerKind to;
};

TEST(AsyncServerToServer, ServersCopyTheFileBetweenThemselves) {
    const std::vector<Pair> pairs{
        {"vsftpd sends to pyftpdlib", FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib},
        {"pyftpdlib sends to proftpd", FtpServerKind::Pyftpdlib, FtpServerKind::Proftpd},
        {"proftpd sends to vsftpd", FtpServerKind::Proftpd, FtpServerKind::Vsftpd},
    };
    for (const auto& pair : pairs) {
        FtpServer from(pair.from);
        FtpServer to(pair.to);
        const std::string bytes = testsupport::Pattern(400000, 11);
        from.writeFile("data.bin", bytes);
        TFtpClient source;
        TFtpClient destination;
        CliTrace sourceTrace;
        CliTrace destinationTrace;
        sourceTrace.attach(source);
        destinationTrace.attach(destination);
        asynctest::PointAt(source, from.host(), from.port(), from.user(), from.password());
        asynctest::PointAt(destination, to.host(), to.port(), to.user(), to.password());
        ASSERT_TRUE(source.LoginAndWait()) << pair.rule;
        ASSERT_TRUE(destination.LoginAndWait()) << pair.rule;
        for (TFtpClient* client : {&source, &destination}) {
            client->LocalFileName = "TYPE I";
            ASSERT_TRUE(client->QuoteAndWait()) << pair.rule;
        }
        destination.LocalFileName = "PASV";
        ASSERT_TRUE(destination.QuoteAndWait()) << pair.rule;
        source.LocalFileName = "PORT " + PasvNumbers(destination.LastResponse());
        ASSERT_TRUE(source.QuoteAndWait()) << pair.rule << ": " << source.LastResponse();
        // STOR first, as the runner does: a source may send the whole file as soon as it has RETR.
        destination.LocalFileName = "STOR data.bin";
        destination.IssueQuote();
        source.LocalFileName = "RETR data.bin";
        source.IssueQuote();
        ASSERT_TRUE(PumpUntil([&] {
            return FinalReply(sourceTrace, "RETR data.bin") != 0 && FinalReply(destinationTrace, "STOR data.bin") != 0;
        })) << pair.rule;
        EXPECT_EQ(FinalReply(sourceTrace, "RETR data.bin"), 226) << pair.rule;
        EXPECT_EQ(FinalReply(destinationTrace, "STOR data.bin"), 226) << pair.rule;
        EXPECT_EQ(testsupport::ContentHash(to.readFile("data.bin")), testsupport::ContentHash(bytes)) << pair.rule;
    }
}

}  // namespace
