// The shared reply reader: reply numbers and which lines belong to one reply.
#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/reply_reader.h"
#include "ftpclient/net/sock_errors.h"

#include <gtest/gtest.h>

#include <deque>

using namespace ftpclient;

namespace {

TEST(ReplyCodeTest, LeadingDigitsMakeTheNumber) {
    struct Row {
        const char* rule;
        std::string line;
        int code;
    };
    // Numbers must fit a signed 16-bit value: 32767 passes, while 99999 gives 0 rather than a
    // wrapped number. Only the first ten digits count, so "000000000012345" is read as ten zeros
    // and gives 0, not 12345.
    std::vector<Row> rows = {
        {"an ordinary reply", "230 Logged in\r\n", 230},
        {"no digit", "hello\r\n", 0},
        {"a continuation line", "220-Welcome\r\n", 220},
        {"the disconnected reply", "421 Disconnected", 421},
        {"digits run into text", "12a34", 12},
        {"too large for 16 bits", "99999 x", 0},
        {"the largest that fits", "32767", 32767},
        {"more than ten digits are cut", "000000000012345", 0},
        {"empty", "", 0},
    };
    for (const auto& row : rows) EXPECT_EQ(ReplyCodeOf(row.line), row.code) << row.rule;
}

TEST(ContinuationTest, BlankFirstOrHyphenFourth) {
    EXPECT_TRUE(IsContinuationLine("220-Welcome\r\n"));
    EXPECT_TRUE(IsContinuationLine(" text\r\n"));
    EXPECT_FALSE(IsContinuationLine("220 Ready\r\n"));
    EXPECT_FALSE(IsContinuationLine("421 Disconnected"));
    EXPECT_FALSE(IsContinuationLine(""));
}

// Runs ReadReplyRest against a scripted connection. The result lists the lines reported while
// reading, then the returned line marked "last="; first shows up only if it is itself returned.
// Once the script runs out, each read gives "421 Disconnected", as a dropped connection would.
std::vector<std::string> ReadAll(const std::string& first, std::deque<std::string> lines, bool blanks = true) {
    std::vector<std::string> seen;
    ReplyLineSource source{
        [&] {
            if (lines.empty()) return std::string("421 Disconnected");
            std::string line = lines.front();
            lines.pop_front();
            return line;
        },
        [&](const std::string& line) { seen.push_back(line); },
        [blanks] { return blanks; }};
    // The argument is evaluated before push_back stores it, so the reported lines stand ahead of
    // the "last=" entry.
    seen.push_back("last=" + ReadReplyRest(first, source));
    return seen;
}

TEST(ReplyRestTest, ReadsUpToTheClosingLine) {
    EXPECT_EQ(ReadAll("230 Done\r\n", {"extra\r\n"}), (std::vector<std::string>{"last=230 Done\r\n"}))
        << "a complete reply reads nothing more";
    // The reply closes at the line with the opening number and no hyphen, so "next" stays unread.
    EXPECT_EQ(ReadAll("220-Hi\r\n", {"220-more\r\n", "220 Ready\r\n", "next\r\n"}),
              (std::vector<std::string>{"220-more\r\n", "220 Ready\r\n", "last=220 Ready\r\n"}));
    EXPECT_EQ(ReadAll("230-Welcome\r\n", {"Unindented text\r\n", " indented\r\n", "230 In\r\n"}),
              (std::vector<std::string>{"Unindented text\r\n", " indented\r\n", "230 In\r\n", "last=230 In\r\n"}))
        << "text lines inside a reply never end it early";
    EXPECT_EQ(ReadAll("230-Welcome\r\n", {}),
              (std::vector<std::string>{"421 Disconnected", "last=421 Disconnected"}))
        << "a dropped connection ends the reply";
    // With blanks off, an indented line inside a reply opened by a hyphen still belongs to it; the
    // setting matters for the first line, as the next case shows.
    EXPECT_EQ(ReadAll("150-Opening\r\n", {" (123 bytes)\r\n", "150 Go\r\n"}, false),
              (std::vector<std::string>{" (123 bytes)\r\n", "150 Go\r\n", "last=150 Go\r\n"}));
    EXPECT_EQ(ReadAll(" lone\r\n", {"x\r\n"}, false), (std::vector<std::string>{"last= lone\r\n"}))
        << "a blank first line continues only while blanks may";
}

TEST(CommandLineTest, RefusesLineBreaksNulAndOverlongCommands) {
    EXPECT_EQ(FormatCommandLine("NOOP"), "NOOP\r\n");
    // The limit excludes the CR LF: exactly MaxCommandLength characters pass and two more are
    // added, while one character over is refused below.
    EXPECT_EQ(FormatCommandLine(std::string(MaxCommandLength, 'x')).size(), MaxCommandLength + 2);
    // The explicit length 3 keeps the NUL in the string; built from the literal alone it would
    // stop at "A" and be a valid command.
    for (std::string bad : {std::string("A\r"), std::string("A\nB"), std::string("A\0B", 3),
                            std::string(MaxCommandLength + 1, 'x')})
        EXPECT_THROW((void)FormatCommandLine(bad), ESockError);
}

TEST(WinsockErrorTest, ErrnoValuesMapToSocketNumbers) {
    EXPECT_EQ(WinsockError(0), 0);
    EXPECT_EQ(WinsockError(ECONNRESET), WSAECONNRESET);
    EXPECT_EQ(WinsockError(EPIPE), WSAECONNABORTED);
    EXPECT_EQ(WinsockError(EAGAIN), WSAEWOULDBLOCK);
    EXPECT_EQ(WinsockError(ECONNREFUSED), WSAECONNREFUSED);
    // EDEADLK is 35 on Linux, and WSAEWOULDBLOCK is 10035. Simply adding 10000 to an unmapped
    // errno would therefore turn a real failure into "try again later".
    EXPECT_NE(WinsockError(EDEADLK), WSAEWOULDBLOCK) << "an unmapped errno never reads as another number";
}

}  // namespace
