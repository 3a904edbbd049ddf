// The mail builder and the mail state: header texts that can never open a header of their own,
// encoded words for non-ASCII text, CR LF lines within 998 octets, dot-stuffing, and the
// recipient texts the add commands build.
#include "platform/exception.h"
#include "runner/mail/mail_state.h"
#include "runner/mail/mime_message.h"
#include "runner/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runner::MimeMessage;

// The body holds a lone CR between its two lines, so the tests built on this message also show
// that the builder turns that CR into CR LF.
MimeMessage SimpleMessage() {
    MimeMessage message;
    message.fromName = "Ops";
    message.fromAddress = "ops@example.test";
    message.to = {"Ann <ann@example.test>"};
    message.subject = "Nightly";
    message.body = "line one\rline two";
    return message;
}

// Every line ends with CR LF and holds at most 998 octets.
void ExpectWellFormedLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // An ASSERT returns only from this helper, so the calling test goes on. It also has to
        // stop the loop here: npos + 2 wraps round to 1, and the scan would start again near the
        // front.
        ASSERT_NE(end, std::string::npos) << "unterminated line at " << start;
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 998u);
        // The search above finds only the pair, so a bare CR or LF would stay inside the line: for
        // "a\rb\r\n" the line is "a\rb" and fails here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        start = end + 2;
    }
}

struct HeaderRow {
    const char* rule;
    std::string text;
    std::string expected;
};

TEST(MailHeaderText, PlainAsciiStaysAndOtherBytesBecomeEncodedWords) {
    // "caf\xE9" is not UTF-8 because E9 opens a three-byte character and the text ends right after
    // it. The literal before "e" is split because a hex escape takes in all hex digits that
    // follow, so "\x9Fe" would be read as one value.
    const std::vector<HeaderRow> rows = {
        {"plain ASCII is written as it is", "Backup done", "Backup done"},
        {"UTF-8 text is one encoded word in UTF-8", "Gr\xC3\xBC\xC3\x9F" "e", "=?UTF-8?B?R3LDvMOfZQ==?="},
        {"bytes that are not UTF-8 are Latin-1", "caf\xE9", "=?ISO-8859-1?B?Y2Fm6Q==?="},
        {"text that looks like an encoded word is encoded", "=?x?", "=?UTF-8?B?PT94Pw==?="},
    };
    for (const HeaderRow& row : rows) EXPECT_EQ(runner::EncodeHeaderText(row.text, 9), row.expected) << row.rule;
}

TEST(MailHeaderText, LongNonAsciiTextFoldsIntoShortWordsWithoutCuttingACharacter) {
    std::string text;
    // Two bytes per letter make 200 bytes, which is 268 characters in Base64, so one word of at
    // most 75 characters cannot hold them and the encoder has to fold.
    for (int i = 0; i < 100; ++i) text += "\xC3\xA9";  // 100 times e-acute
    const std::string encoded = runner::EncodeHeaderText(text, 9);
    std::size_t start = 0;
    for (;;) {
        std::size_t end = encoded.find("\r\n ", start);
        // The last word has no fold after it: end is then npos and substr takes the rest of the
        // text.
        const std::string word = encoded.substr(start, end == std::string::npos ? end : end - start);
        EXPECT_LE(word.size(), 75u) << word;
        EXPECT_EQ(word.rfind("=?UTF-8?B?", 0), 0u) << word;
        if (end == std::string::npos) break;
        // A fold is CR LF and one blank, three characters that belong to neither word.
        start = end + 3;
    }
}

struct RefusalRow {
    const char* rule;
    // A plain function pointer is enough because the lambdas in the rows capture nothing.
    void (*change)(MimeMessage&);
};

// Each row spoils one field. The blank in the sender's address matters beyond the header: "ops@x>
// SIZE=1" put into MAIL FROM:<...> would close the bracket early and add a parameter to the
// command.
TEST(MailBuilder, RefusesTextsThatWouldBreakTheHeader) {
    const std::vector<RefusalRow> rows = {
        {"a CR in the subject", [](MimeMessage& m) { m.subject = "a\rBcc: x@evil.test"; }},
        {"an LF in the subject", [](MimeMessage& m) { m.subject = "a\nBcc: x@evil.test"; }},
        {"a line break in the sender's name", [](MimeMessage& m) { m.fromName = "Ops\r\nBcc: x@evil.test"; }},
        {"a blank in the sender's address", [](MimeMessage& m) { m.fromAddress = "ops@x> SIZE=1"; }},
        {"a line break in a recipient", [](MimeMessage& m) { m.to = {"Ann\r\nBcc: x@evil.test <a@x.test>"}; }},
        {"a blank inside a recipient's address", [](MimeMessage& m) { m.to = {"Ann <a b@x.test>"}; }},
        {"a header line with a line break", [](MimeMessage& m) { m.extraHeaders = {"X-A: 1\r\nBcc: x@evil.test"}; }},
    };
    for (const RefusalRow& row : rows) {
        // A fresh message for each row, so the exception can come only from the field that this
        // row changed.
        MimeMessage message = SimpleMessage();
        row.change(message);
        EXPECT_THROW((void)runner::BuildMimeMessage(message), platform::Exception) << row.rule;
    }
}

TEST(MailBuilder, WritesCrLfLinesWithinTheLimitWhateverTheInput) {
    MimeMessage message = SimpleMessage();
    // Two runs go past 998 octets, one in ASCII and one in bytes that are not UTF-8. Between them
    // stand a bare LF and a CR LF, and the last line has no end.
    message.body = std::string(5000, 'x') + "\nshort\r\n" + std::string(3000, '\xE9');
    message.subject = std::string(2000, 's');
    // The quote and the backslash are the two characters that need escaping inside a quoted header
    // string.
    message.fromName = std::string(300, 'n') + "\"\\";
    // The count is passed to the constructor because a literal would end at its first zero byte.
    message.attachments = {{"data.bin", std::string(10000, '\0')}, {"r\xC3\xA9sum\xC3\xA9.txt", "x"}};
    const std::string text = runner::BuildMimeMessage(message);
    ExpectWellFormedLines(text);
    EXPECT_NE(text.find("Content-Type: multipart/mixed;"), std::string::npos);
    // The name is percent-encoded from its UTF-8 bytes, so C3 A9 becomes %C3%A9.
    EXPECT_NE(text.find("filename*=UTF-8''r%C3%A9sum%C3%A9.txt"), std::string::npos);
}

TEST(MailBuilder, APlainMessageIsSevenBitTextWithItsLinesJoinedByCrLf) {
    const std::string text = runner::BuildMimeMessage(SimpleMessage());
    // One search for the joined text also proves that the three headers follow each other in this
    // order with nothing between them.
    EXPECT_NE(text.find("From: Ops <ops@example.test>\r\nTo: Ann <ann@example.test>\r\nSubject: Nightly\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Content-Transfer-Encoding: 7bit\r\n\r\nline one\r\nline two\r\n"), std::string::npos);
}

struct DotRow {
    const char* rule;
    std::string message;
    std::string expected;
};

// A line with a single dot ends the data in SMTP. Left alone, "a\r\n.\r\nb\r\n" would arrive as
// "a", and "b" would be read as a command. The closing dot needs a line of its own, so "x" first
// gets its CR LF, while a text that already ends with one gets no extra blank line.
TEST(MailData, DotStuffingDoublesALeadingDotAndEndsWithADotLine) {
    const std::vector<DotRow> rows = {
        {"a leading dot is doubled", ".hidden\r\n", "..hidden\r\n.\r\n"},
        {"a lone dot line cannot end the data", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n.\r\n"},
        {"dots inside a line stay", "a.b\r\n", "a.b\r\n.\r\n"},
        {"a last line without an end gets one", "x", "x\r\n.\r\n"},
    };
    for (const DotRow& row : rows) EXPECT_EQ(runner::DotStuffed(row.message), row.expected) << row.rule;
}

struct EntryRow {
    const char* rule;
    std::vector<std::pair<std::string, std::string>> added;  // address, name
    std::string list;
    std::vector<std::string> entries;
};

TEST(MailRecipients, EntriesAreJoinedWithBarsAndCutAgainAtThem) {
    const std::vector<EntryRow> rows = {
        {"two recipients give two entries", {{"a1@x.test", "name1"}, {"a2@x.test", "name2"}},
         "name1 <a1@x.test>|name2 <a2@x.test>", {"name1 <a1@x.test>", "name2 <a2@x.test>"}},
        {"an address alone gets an empty name", {{"a@x.test", ""}}, " <a@x.test>", {"<a@x.test>"}},
        {"an empty list gives one empty entry", {}, "", {""}},
    };
    for (const EntryRow& row : rows) {
        std::string list;
        for (const auto& [address, name] : row.added) runner::AddMailEntry(list, address, name);
        EXPECT_EQ(list, row.list) << row.rule;
        EXPECT_EQ(runner::MailEntries(list), row.entries) << row.rule;
    }
}

TEST(MailRecipients, RefusesAddressesAndNamesThatWouldBreakTheEntryOrTheHeader) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a@x.test>\rRCPT TO:<evil@x.test", ""}, {"a@x.test|b@x.test", ""}, {"a b@x.test", ""},
        {"a@x.test", "Ann\r\nBcc: evil@x.test"}, {"a@x.test", "Ann | Bob"}, {"a@x.test", "<Ann>"},
    };
    for (const auto& [address, name] : rows) {
        std::string list;
        EXPECT_THROW(runner::AddMailEntry(list, address, name), platform::Exception) << address << " / " << name;
        // A refused entry must leave the list as it was, without a half-written entry or a
        // trailing bar.
        EXPECT_EQ(list, "");
    }
}

// Blanks around the number are ignored, but the rest must be a number from 1 to 65535: 0, 70000
// and -1 all fall back to 25.
TEST(MailPort, TwentyFiveUnlessTheTextIsAPortNumber) {
    const std::vector<std::pair<std::string, int>> rows = {
        {"", 25}, {"abc", 25}, {" 2525 ", 2525}, {"0", 25}, {"70000", 25}, {"25x", 25}, {"-1", 25}, {"587", 587},
    };
    for (const auto& [text, port] : rows) EXPECT_EQ(runner::SmtpPortOf(text), port) << "\"" << text << "\"";
}

}  // namespace
