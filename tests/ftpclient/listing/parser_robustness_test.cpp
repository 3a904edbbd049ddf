// Every parser meets damaged lines of every format: cut at every length, and with blanks,
// tabs, backspaces and CRs dropped in at random places.
#include "ftpclient/listing/list_line_parser.h"

#include "listing_test_support.h"

#include <random>

namespace {

using namespace ftpclient;

// Each line goes through every type code below, so a parser meets the layouts of other servers as
// well as its own.
const char* const kSampleLines[] = {
    "-rw-r--r--   1 owner    group       1234 Jan 10 12:34 file name.txt",
    "lrwxrwxrwx   1 u  g     11 Jan 10 12:34 latest -> release",
    "d [RWCEAFMS] supervisor        512 Jan 01 12:00 SYSTEM",
    "01-28-98  02:42PM       <DIR>          projects",
    "01-28-98  02:42PM                 1234 file.txt",
    "WYNS01 3390   2000/11/23  1   15  FB      80 27920  PS  USER.DATA X",
    "PROFILE  EXEC  V  80  12  1  1999-01-10 12:34:56 DISK",
    "        1234      A          01-15-98   10:30  NAME.TXT",
    "README.TXT;3          12/24      10-JAN-2000 12:34:56  [GROUP,OWNER]  (RWED,RWED,RE,)",
    "A-VERY-LONG-NAME.TXT;1",
    "FOO       80B  FA          10         10   1                    FOO.PUB",
    "SAVE00 3390   2004/06/23  1    1  FB     128  6144  PS    INCOMING.RPTBM023.D061704",
    "                 0           DIR   05-12-97   16:44  Maintenance  Desktop",
    "11-14-97  04:21PM                  953 MYFILE.INI",
    "04-08-14  03:09 PM       1234 readme.txt",
    "README.TXT;4               2  18-APR-2000 10:40:39.90",
};

// An upper bound: 100 for the longest sample, plus at most 6 insertions of at most 3 characters,
// 118 in all. A longer sample or more rounds of damage would need a new bound.
constexpr std::size_t kLongestDamagedLine = 100 + 6 * 3;

std::vector<std::string> DamagedLines(std::mt19937& random) {
    // The blank is listed twice, so it is drawn twice as often as the others. The final NUL is a
    // character to insert, not a terminator, and sizeof counts it.
    static const char kWhitespace[] = {' ', ' ', '\t', '\b', '\r', '\0'};
    std::vector<std::string> lines;
    for (std::string sample : kSampleLines) {
        for (std::size_t length = 0; length <= sample.size(); ++length) lines.push_back(sample.substr(0, length));
        for (int round = 0; round < 40; ++round) {
            std::string line = sample;
            // One to six insertions: round 0 makes one, round 5 six, round 6 one again.
            for (int k = 0; k < 1 + round % 6; ++k) {
                // The added 1 lets text go in after the last character too.
                std::size_t at = random() % (line.size() + 1);
                line.insert(at, 1 + random() % 3, kWhitespace[random() % sizeof kWhitespace]);
            }
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ParserRobustness, DamagedLinesNeverBreakAParser) {
    // The fixed seed makes runs of one build damage the lines alike, so a failure can be repeated.
    std::mt19937 random(20250615);
    std::vector<std::string> lines = DamagedLines(random);
    for (int code = 0; code < 24; ++code) {
        // One parser and one entry serve all lines of a type, so whatever a damaged line leaves
        // behind meets the next one.
        ListLineParser parser(listing_test::FixedContext());
        ListEntry entry;
        for (const std::string& line : lines) {
            bool ok = parser.ParseListLine(static_cast<TFtpServerType>(code), line, entry);
            if (ok) {
                // Twice the longest line, 236 characters, leaves room for text carried over from
                // an earlier line. Rejected lines need only return normally.
                EXPECT_LE(entry.Name.size(), 2 * kLongestDamagedLine) << "type " << code << ": " << line;
            }
        }
    }
}

}  // namespace
