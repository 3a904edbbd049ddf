// The folder that a 257 reply quotes, read as RFC 959 writes it: a doubled quote inside the
// quotes is one quote of the name, and the name ends at the first single quote.
#include "ftpclient/net/quoted_path.h"

#include <gtest/gtest.h>

namespace {

struct QuotedPathRow {
    const char* rule;
    const char* reply;
    const char* path;
};

const QuotedPathRow kQuotedPathRows[] = {
    {"DoubledQuoteIsOneQuote", R"(257 "/a""b")", R"(/a"b)"},
    {"DoubledQuoteInsideAPathWithComment", R"(257 "/pub/t/q""dir" is the current directory)", R"(/pub/t/q"dir)"},
    {"Root", R"(257 "/")", "/"},
    {"CommentAfterThePath", R"(257 "/x" is current)", "/x"},
    {"QuotesInTheCommentStayOut", R"(257 "/x" is "current")", "/x"},
    {"DoubledQuoteAtTheEndOfThePath", R"(257 "/a""")", R"(/a")"},
    {"OnlyAQuote", R"(257 """")", R"(")"},
    {"TwoDoubledQuotesInARow", R"(257 "/a""""b")", R"(/a""b)"},
    {"EmptyQuotes", R"(257 "" is current)", ""},
    {"QuoteAfterOtherText", R"(257 MKD command successful: "/new dir")", "/new dir"},
    {"NoQuotes", "257 /x is current", ""},
    {"UnterminatedQuote", R"(257 "/x is current)", ""},
    {"DoubledQuoteLeavesItUnterminated", R"(257 "/a"")", ""},
    {"BlanksAndUtf8Kept", R"(257 " /Größe ""neu"" ")", R"( /Größe "neu" )"},
    {"Empty", "", ""},
};

class QuotedPath : public ::testing::TestWithParam<QuotedPathRow> {};

TEST_P(QuotedPath, IsTheFolderTheReplyNames) {
    EXPECT_EQ(ftpclient::QuotedPathOf(GetParam().reply), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Rows, QuotedPath, ::testing::ValuesIn(kQuotedPathRows),
                         [](const auto& info) { return std::string(info.param.rule); });

}  // namespace
