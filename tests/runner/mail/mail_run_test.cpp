// Whole runs of the mail commands in the real halcrest against a real SMTP server (aiosmtpd):
// what the server receives (envelope, headers, text, attachments byte for byte, read back by
// Python's email package) and what the run logs.
#include "fixtures/halcrest_run.h"
#include "fixtures/smtp_server.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Feeds scripts to the real program and checks both ends of the exchange: the mail a local SMTP
// server took in and the lines the run logged. A test starts its server first, because the script
// needs the server's host and port, then writes its attachments, runs the script and asks the
// server for its mails. Tests of failing sends also require that the server received nothing,
// since a log line alone would not prove that.
std::string AllBytes() {
    std::string bytes;
    // 300 rounds of 256 values make 76,800 bytes, with NUL, bare CR and LF and bytes above 127
    // among them, so a text conversion anywhere on the way would show.
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// Compares whole lines, leading blanks included. A negative check therefore proves only that this
// exact line is missing.
bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class MailRun : public ::testing::Test {
protected:
    fixtures::TempFolder work{"halcrest-mail-run"};
    // Logged attachment paths are absolute, so expected lines need the folder's real path with
    // links resolved.
    std::string dir = fs::canonical(work.path()).string();

    std::string serverLines(const fixtures::SmtpServer& server) const {
        return "LET EmailServer=" + server.host() + "\r\nLET EmailPort=" + std::to_string(server.port()) + "\r\n";
    }
    fixtures::HalcrestResult run(const std::string& script, int timeoutSeconds = 60) {
        work.write("t.ftp", script);
        auto result =
            fixtures::RunHalcrest({dir + "/t.ftp", "/hide"}, work.path(), work.path() / "t.History.txt", timeoutSeconds);
        // The dates are masked in the result itself, so tests can use result.log as it is.
        result.log = fixtures::MaskDates(result.log);
        return result;
    }
};

TEST_F(MailRun, SendsToEveryListWithAttachmentsByteForByte) {
    fixtures::SmtpServer server;
    const std::string binary = AllBytes();
    // In SMTP a line holding a single dot ends the message, and a leading dot is dropped on
    // receipt. The content must survive both, and must not gain a line end after its last line.
    const std::string dotted = ".first\r\n.\r\nlast line without end";
    work.write("all.bin", binary);
    work.write("dotted.txt", dotted);
    // The bytes C3 A9 are é in UTF-8, here both in the file's name and in its content.
    work.write("r\xC3\xA9sum\xC3\xA9.txt", "caf\xC3\xA9\n");
    // The recipients cover a missing quote, a quoted name and a quoted address. EmailText puts a
    // dot at the start of its second line, and the last SENDEMAIL runs after a successful send.
    auto result = run(serverLines(server) +
                      "LET EmailSender=ops@example.test\r\n"
                      "LET EmailSenderName=Night Ops, Inc.\r\n"
                      "LET EmailSubject=Backup r\xC3\xA9sum\xC3\xA9\r\n"
                      "LET EmailText=first line%%NewLine%%.second line\r\n"
                      "ADDRECIPIENT ann@example.test Ann\r\n"
                      "ADDRECIPIENT bob@example.test \"Bob Builder\"\r\n"
                      "ADDCCRECIPIENT cc@example.test Carbon\r\n"
                      "ADDBCCRECIPIENT \"hidden@example.test\" \"Hidden One\"\r\n"
                      "ADDATTACHMENT all.bin\r\n"
                      "ADDATTACHMENT dotted.txt\r\n"
                      "ADDATTACHMENT r\xC3\xA9sum\xC3\xA9.txt\r\n"
                      "SENDEMAIL\r\n"
                      "IF success\r\nLET after=sent\r\nENDIF\r\n"
                      "SENDEMAIL\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    auto mails = server.received(1);
    ASSERT_EQ(mails.size(), 1u) << server.output();
    const fixtures::ReceivedMail& mail = mails[0];
    EXPECT_EQ(mail.mailFrom, "ops@example.test");
    // The envelope names all four recipients in the order To, Cc, Bcc.
    EXPECT_EQ(mail.recipients,
              (Lines{"ann@example.test", "bob@example.test", "cc@example.test", "hidden@example.test"}));
    // The comma forces quotes around the name; without them the header would read as two
    // addresses. "Bob Builder" has no such character and goes out plain.
    EXPECT_EQ(mail.header("From"), "\"Night Ops, Inc.\" <ops@example.test>");
    EXPECT_EQ(mail.header("To"), "Ann <ann@example.test>, Bob Builder <bob@example.test>");
    EXPECT_EQ(mail.header("Cc"), "Carbon <cc@example.test>");
    EXPECT_EQ(mail.header("Bcc"), "");
    // Searches the raw message as well, because the blind address could leak somewhere other than
    // a Bcc header.
    EXPECT_EQ(mail.data.find("hidden@"), std::string::npos);
    EXPECT_EQ(mail.header("Subject"), "Backup r\xC3\xA9sum\xC3\xA9");
    EXPECT_EQ(mail.header("XMailer"), "Quenvalt's FTP Vorlane");
    // The text arrives with CRLF line ends, a final one added, and the leading dot neither lost
    // nor doubled.
    EXPECT_EQ(mail.text, "first line\r\n.second line\r\n");
    // Stops the test before the fixed indexes below could read past the end.
    ASSERT_EQ(mail.attachments.size(), 3u);
    EXPECT_EQ(mail.attachments[0].name, "all.bin");
    EXPECT_EQ(mail.attachments[0].data, binary);
    EXPECT_EQ(mail.attachments[1].name, "dotted.txt");
    EXPECT_EQ(mail.attachments[1].data, dotted);
    EXPECT_EQ(mail.attachments[2].name, "r\xC3\xA9sum\xC3\xA9.txt");
    EXPECT_EQ(mail.attachments[2].data, "caf\xC3\xA9\n");

    const Lines& log = result.log;
    // The lines are looked up one by one, so their order in the log is not checked.
    for (const std::string& line : Lines{
             "   ---> Added \"ann@example.test\" as Recipient of an email message... !",
             "   ---> Added \"cc@example.test\" as a CC Recipient of an email message... !",
             "   ---> Added \"hidden@example.test\" as a Blind CC Recipient of an email message... !",
             "   ---> Added \"" + dir + "/all.bin\" as attachment to an email message... !",
             "---> Connected to 127.0.0.1",
             "---> Encoding Email Message...",
             "---> Done Encoding Email message...",
             "---> Sending message...",
             "<--- SMTP Response: 250 Message accepted for delivery...",
             "---> Message delivered !",
             "---> Disconnected from 127.0.0.1",
             "   ---> Email with subject \"Backup r\xC3\xA9sum\xC3\xA9 sent... !",
         })
        EXPECT_TRUE(Contains(log, line)) << line;
    // The lists are empty after the send: the second one has nobody to send to.
    EXPECT_TRUE(Contains(log, "           Error message: Incomplete Header: no recipient")) << ::testing::PrintToString(log);
    // Still one mail: the second SENDEMAIL failed without delivering anything.
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(MailRun, AFailedSendKeepsTheRecipientsForTheNextOne) {
    fixtures::SmtpServer server;
    // The first send has no sender and fails, so the ELSE branch sets one. The second send then
    // works without a new ADDRECIPIENT, which shows that the list was kept.
    auto result = run(serverLines(server) +
                      "LET EmailSubject=Report\r\n"
                      "LET EmailAddress=ann@example.test\r\n"
                      "ADDRECIPIENT ann@example.test\r\n"
                      "SENDEMAIL\r\n"
                      "IF success\r\nLET x=1\r\nELSE\r\nLET EmailSender=ops@example.test\r\nENDIF\r\n"
                      "SENDEMAIL\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    EXPECT_TRUE(Contains(result.log, "   ---> ** Error preparing email to \"ann@example.test\", Subject \"Report... !"));
    EXPECT_TRUE(Contains(result.log, "           Error message: Incomplete Header: no sender address"));
    auto mails = server.received(1);
    ASSERT_EQ(mails.size(), 1u) << server.output();
    // The address is in both EmailAddress and the recipient list, yet the envelope holds it once.
    EXPECT_EQ(mails[0].recipients, Lines{"ann@example.test"});
    EXPECT_EQ(mails[0].header("To"), "ann@example.test");
    EXPECT_TRUE(Contains(result.log, "   ---> Email with subject \"Report sent... !"));
}

TEST_F(MailRun, ARefusedRecipientFailsTheSendWithTheServersReply) {
    // The server is told to refuse this one address; ann's would be accepted.
    fixtures::SmtpServer server({"nobody@example.test"});
    auto result = run(serverLines(server) +
                      "LET EmailSender=ops@example.test\r\n"
                      "LET EmailSubject=Report\r\n"
                      "ADDRECIPIENT ann@example.test\r\n"
                      "ADDCCRECIPIENT nobody@example.test\r\n"
                      "SENDEMAIL\r\n"
                      "IF success\r\nLET EmailSubject=never\r\nENDIF\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    // The server's reply has to turn up unchanged in two places, the SMTP response line and the
    // error message.
    const std::string reply = "550 5.1.1 <nobody@example.test>: Recipient address rejected";
    EXPECT_TRUE(Contains(result.log, "ERROR:  Recipient \"nobody@example.test NOT FOUND !"));
    EXPECT_TRUE(Contains(result.log, "<--- SMTP Response: " + reply + "..."));
    EXPECT_TRUE(Contains(result.log, "           Error message: " + reply)) << ::testing::PrintToString(result.log);
    EXPECT_FALSE(Contains(result.log, "---> Message delivered !"));
    EXPECT_FALSE(Contains(result.log, " LET EmailSubject=never"));
    // One refused recipient stops the mail for the accepted one too.
    EXPECT_TRUE(server.received().empty());
}

TEST_F(MailRun, AnAttachmentThatCannotBeReadSendsNothing) {
    fixtures::SmtpServer server;
    work.write("ok.txt", "fine\n");
    fs::create_directory(work.path() / "folder");
    // Asserted because without the pipe its row would merely repeat the missing-file case.
    ASSERT_EQ(mkfifo((work.path() / "pipe.fifo").c_str(), 0600), 0);
    struct Row {
        const char* rule;
        std::string name;
        std::string extraLine;
        std::string reason;
    };
    // The reason is the end of the error line. An empty extraLine means that nothing further is
    // checked for that row.
    const std::vector<Row> rows = {
        {"a missing file is reported and fails the send", "missing.bin",
         "Attached file \"" + dir + "/missing.bin\" was not found !", "No such file or directory"},
        {"a folder is no attachment", "folder", "", "Is a directory"},
        {"a named pipe is no attachment and is never waited for", "pipe.fifo", "", "it is not a regular file"},
    };
    for (const Row& row : rows) {
        // A send that waited for the pipe's writer would outlast this limit.
        auto result = run(serverLines(server) +
                          "LET EmailSender=ops@example.test\r\n"
                          "ADDRECIPIENT ann@example.test\r\n"
                          "ADDATTACHMENT ok.txt\r\n"
                          "ADDATTACHMENT " + row.name + "\r\n"
                          "SENDEMAIL\r\n",
                          20);
        ASSERT_TRUE(result.logExists) << result.standardError;
        if (!row.extraLine.empty()) {
            EXPECT_TRUE(Contains(result.log, row.extraLine)) << row.rule;
        }
        EXPECT_TRUE(Contains(result.log, "           Error message: Attached file \"" + dir + "/" + row.name +
                                             "\" cannot be read: " + row.reason))
            << row.rule << ::testing::PrintToString(result.log);
        // The failure has to come before the sending stage, even though ok.txt, attached first, is
        // readable.
        EXPECT_FALSE(Contains(result.log, "---> Sending message...")) << row.rule;
    }
    // The server is shared by the rows, so this one check covers the three runs.
    EXPECT_TRUE(server.received().empty());
}

// Python's email package reads each attachment's name back as the file's own name: a name
// that looks like an encoded word is not decoded into another one.
TEST_F(MailRun, AttachmentNamesAreShownAsThemselves) {
    fixtures::SmtpServer server;
    struct Row {
        const char* rule;
        std::string name;
        std::string rawParameter;  // how the name goes out
    };
    // In the filename* form, bytes outside the permitted set become percent codes: é turns into
    // %C3%A9, "=" into %3D and "?" into %3F. The plain form keeps the name in quotes and puts a
    // backslash before a quote inside it.
    const std::vector<Row> rows = {
        {"an encoded-word look-alike is encoded", "=?UTF-8?B?ZXZpbC5leGU=?=",
         "filename*=UTF-8''%3D%3FUTF-8%3FB%3FZXZpbC5leGU%3D%3F%3D"},
        {"a non-ASCII name is encoded", "r\xC3\xA9sum\xC3\xA9.txt", "filename*=UTF-8''r%C3%A9sum%C3%A9.txt"},
        {"a quote is escaped", "say\"hi\".txt", "filename=\"say\\\"hi\\\".txt\""},
        {"plain ASCII stays plain", "report.txt", "filename=\"report.txt\""},
    };
    std::string script = serverLines(server) + "LET EmailSender=ops@example.test\r\nADDRECIPIENT ann@example.test\r\n";
    for (const Row& row : rows) {
        // The file's content is its row's rule text, so an attachment paired with the wrong name
        // shows up in the data check.
        work.write(row.name, row.rule);
        script += "ADDATTACHMENT " + row.name + "\r\n";
    }
    auto result = run(script + "SENDEMAIL\r\n");
    ASSERT_TRUE(result.logExists) << result.standardError;
    auto mails = server.received(1);
    ASSERT_EQ(mails.size(), 1u) << ::testing::PrintToString(result.log);
    // The loop indexes both lists with one counter, so their lengths must agree first.
    ASSERT_EQ(mails[0].attachments.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(mails[0].attachments[i].name, rows[i].name) << rows[i].rule;
        EXPECT_EQ(mails[0].attachments[i].data, rows[i].rule) << rows[i].rule;
        // The parsed name would be equal under other encodings too, so the raw message is searched
        // for the exact form.
        EXPECT_NE(mails[0].data.find(rows[i].rawParameter), std::string::npos) << rows[i].rule;
    }
}

TEST_F(MailRun, ScriptValuesCannotInjectHeadersOrCommands) {
    fixtures::SmtpServer server;
    struct Row {
        const char* rule;
        std::string lines;
        std::string error;
    };
    // %%NewLine%% expands to a line break, so an unchecked value could start a header or an SMTP
    // command of its own. In the third row the ">" would close the sender's address early and turn
    // the rest into a parameter. The last row has no fixed error text and is checked only for
    // non-delivery.
    const std::vector<Row> rows = {
        {"a line break in the subject", "LET EmailSubject=Hi%%NewLine%%Bcc: evil@example.test\r\n",
         "           Error message: The subject of the email holds a line break"},
        {"a line break in the sender's name", "LET EmailSenderName=Ops%%NewLine%%Bcc: evil@example.test\r\n",
         "           Error message: The sender name of the email holds a line break"},
        {"SMTP parameters after the sender", "LET EmailSender=ops@example.test> SIZE=1\r\n",
         "           Error message: Invalid email address \"ops@example.test> SIZE=1\""},
        {"a line break in the client name", "LET EmailUser=me%%NewLine%%RSET\r\n", ""},
    };
    for (const Row& row : rows) {
        // The row's lines follow the default sender so that a row can replace it. The bad
        // ADDRECIPIENT comes after SENDEMAIL, which keeps its refusal from affecting the send
        // under test.
        auto result = run(serverLines(server) + "LET EmailSender=ops@example.test\r\n" + row.lines +
                          "ADDRECIPIENT ann@example.test\r\nSENDEMAIL\r\n"
                          "ADDRECIPIENT \"evil@example.test>%%NewLine%%RCPT TO:<x@example.test\"\r\n");
        ASSERT_TRUE(result.logExists) << result.standardError;
        if (!row.error.empty()) {
            EXPECT_TRUE(Contains(result.log, row.error)) << row.rule << ::testing::PrintToString(result.log);
        }
        EXPECT_FALSE(Contains(result.log, "---> Message delivered !")) << row.rule;
        // The address is logged with a space where the line break was, so the refusal stays on one
        // log line.
        EXPECT_TRUE(Contains(result.log,
                             "   ---> *** Unable to add \"evil@example.test> RCPT TO:<x@example.test\" as Recipient of the "
                             "email message... !"))
            << row.rule << ::testing::PrintToString(result.log);
    }
    // Checked after the loop, so a mail accepted in any of the four runs fails the test.
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
