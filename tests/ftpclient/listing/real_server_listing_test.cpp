// Listings from real FTP servers, fetched with a raw PASV exchange, through the whole
// in-memory path in automatic mode.
#include "ftpclient/listing/remote_listing.h"

#include "fixtures/ftp_server.h"
#include "fixtures/socket_io.h"
#include "listing_test_support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

using namespace fixtures;
using namespace ftpclient;

// A minimal client that works in lockstep: each command is sent and its one reply read before the
// next. A reply left unread would be taken for the answer to the following command.
class RawFtpSession {
public:
    explicit RawFtpSession(const FtpServer& server) : control_(ConnectLoopback(server.host(), server.port())) {
        // The server speaks first, so its greeting has to be read before USER is sent.
        Reply();
        Command("USER " + server.user());
        EXPECT_EQ(Command("PASS " + server.password()).substr(0, 3), "230");
    }
    ~RawFtpSession() { Command("QUIT"); }

    // The bytes of a LIST over a passive data connection.
    std::string List() {
        std::string pasv = Command("PASV");
        int h1, h2, h3, h4, p1, p2;
        std::size_t open = pasv.find('(');
        // The last two numbers are the port, high byte first: (127,0,0,1,195,80) means 195 * 256 +
        // 80 = 50000. On a reply without six numbers the test is marked failed and an empty
        // listing is returned.
        if (open == std::string::npos ||
            std::sscanf(pasv.c_str() + open, "(%d,%d,%d,%d,%d,%d)", &h1, &h2, &h3, &h4, &p1, &p2) != 6) {
            ADD_FAILURE() << "PASV reply: " << pasv;
            return {};
        }
        // In passive mode the server listens and the client connects, so this comes before LIST.
        // The address in the reply is ignored, as the server runs on loopback.
        Fd data = ConnectLoopback("127.0.0.1", static_cast<std::uint16_t>(p1 * 256 + p2));
        std::string started = Command("LIST");
        EXPECT_TRUE(started.starts_with("150") || started.starts_with("125")) << started;
        // The data connection has no length or end mark; the listing is over when the server
        // closes it.
        std::string bytes = LineReader().readAll(data.get(), DeadlineIn(10s));
        data.reset();
        // The closing reply comes on the control connection and must be taken off it, or QUIT
        // would read it as its own.
        EXPECT_EQ(Reply().substr(0, 3), "226");
        return bytes;
    }

private:
    std::string Command(const std::string& line) {
        SendAll(control_.get(), line + "\r\n", DeadlineIn(10s));
        return Reply();
    }
    // The last line of a reply, continuation lines skipped.
    std::string Reply() {
        for (;;) {
            auto line = reader_.readLine(control_.get(), DeadlineIn(10s));
            // This text starts with no digits, so a caller that checks the code fails on it.
            if (!line) return "no reply";
            // "230 ok" ends a reply, while "230-hello" has a dash at index 3 and is skipped. The
            // cast is needed because isdigit is undefined for negative char values.
            if (line->size() >= 4 && std::isdigit(static_cast<unsigned char>((*line)[0])) && (*line)[3] == ' ')
                return *line;
        }
    }

    Fd control_;
    LineReader reader_;
};

class RealServerListing : public ::testing::TestWithParam<FtpServerKind> {};

TEST_P(RealServerListing, IsDetectedAsUnixAndListsFilesAndFolders) {
    FtpServer server(GetParam());
    server.writeFile("a.txt", std::string(1234, 'x'));
    server.writeFile("two words.txt", "hello");
    server.makeDir("docs");
    // The session is a temporary, so QUIT is sent and the connection closed at the end of this
    // statement.
    std::string bytes = RawFtpSession(server).List();

    auto type = TFtpServerType::fstAuto;
    ListingResult lists;
    // The real clock is used here because the files were written just now and a listing may give
    // their dates without a year.
    TakeListing({bytes}, "", type, {platform::LocalDateTime::Now(), listing_test::IsoFormat()}, lists);

    EXPECT_EQ(type, TFtpServerType::fstUnix) << bytes;
    std::vector<std::string> files = lists.FileNames();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "two words.txt"})) << bytes;
    // The sizes are in listing order, so the index is looked up in the unsorted names.
    const std::vector<std::string> names = lists.FileNames();
    auto a = std::find(names.begin(), names.end(), "a.txt") - names.begin();
    // A missing name gives an index equal to the number of names; stopping here avoids reading
    // past the end of the sizes.
    ASSERT_LT(a, static_cast<long>(lists.FileSizes().size()));
    EXPECT_EQ(lists.FileSizes()[a], "1234");
    EXPECT_EQ(lists.DirNames(), (std::vector<std::string>{"docs"})) << bytes;
    for (const auto& date : lists.FileDates()) EXPECT_FALSE(date.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServerListing, ::testing::ValuesIn(AllFtpServerKinds()), FtpServerTestName);

}  // namespace
