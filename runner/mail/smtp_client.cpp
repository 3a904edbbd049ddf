/*
 * Runs the client side of an SMTP exchange on a connected socket. SendMail is the main path: it
 * gathers the addresses, builds the message, greets the server, names sender and recipients and
 * sends the data. Command writes a line and ReadReply waits for the answer, leaving its last line
 * in ReplyText and its code in ReplyCode. Expect judges that shared code, so it has to run before
 * another reply is read. Connect comes first, and SendMail does not close the connection when it
 * is done.
 */
#include "runner/mail/smtp_client.h"

#include "ftpclient/net/protocol_line.h"
#include "ftpclient/net/reply_reader.h"
#include "platform/regular_file.h"
#include "platform/text.h"
#include "runner/mail/mime_message.h"
#include "runner/script/file_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace runner {

namespace {

using ftpclient::EAbortError;
using ftpclient::ESockError;

std::string MachineName() {
    // Zero-filled and passed one byte short, so a cut-off name still ends in NUL.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item;
    return text;
}

// The whole file, or an exception naming it. Opening never waits (a named pipe without a
// writer would hold the send), and only a regular file is read: a folder, pipe or device is
// no attachment.
std::string ReadAttachment(const std::string& path) {
    std::string content;
    if (const std::error_code error = platform::ReadRegularFile(ToSystemPath(path), content))
        throw platform::Exception("Attached file \"" + path + "\" cannot be read: " + platform::FileErrorReason(error));
    return content;
}

}  // namespace

// The receiver takes the added dot away again; without it, a line holding just "." would end the
// mail early. "a\r\n.b\r\n" becomes "a\r\n..b\r\n.\r\n". A last line without an end gets CR LF
// first, so the closing dot stands on its own line.
std::string DotStuffed(const std::string& message) {
    std::string out;
    out.reserve(message.size() + message.size() / 64 + 8);
    bool lineStart = true;
    for (char c : message) {
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = c == '\n';
    }
    if (!out.empty() && !lineStart) out += "\r\n";
    return out + ".\r\n";
}

TNMSMTP::TNMSMTP(platform::EventPump& pump) : TPowersock(pump) {
    Port = 25;
    LinesOnly = true;
}

TNMSMTP::~TNMSMTP() {
    try {
        Cancel();
        AbortData();
    } catch (...) {
        // A destructor lets nothing out.
    }
    // Closing the socket that is left is no event of the mail exchange.
    OnStatus = nullptr;
    OnDisconnect = nullptr;
}

void TNMSMTP::AbortData() {
    if (SocketConnected) RequestCloseSocket();
}

// A reply ends at its "ddd " line; CancelPending or the time-out end the wait.
std::string TNMSMTP::ReadReply() {
    TimerOn();
    // Also handed to ReadReplyRest, so each line of a longer reply is shown as a status text, not
    // just the first.
    auto readLine = [this] {
        std::string line = ReadLn();
        if (!line.empty()) StatusMessage(1, platform::TrimRight(line));
        return line;
    };
    std::string first;
    std::string last;
    try {
        first = readLine();
        last = ftpclient::ReadReplyRest(first, {readLine, nullptr, [] { return false; }});
    } catch (...) {
        TimerOff();
        throw;
    }
    TimerOff();
    // Tested before the empty line, so a time-out that brought no line is not reported as a
    // cancel.
    if (TimedOut) throw TimeoutError();
    if (first.empty() || CancelPending) {
        // Used up here, so the next command is not cancelled as well.
        CancelPending = false;
        throw EAbortError("Mail send canceled");
    }
    ReplyText = platform::TrimRight(last);
    ReplyCode = ftpclient::ReplyCodeOf(ReplyText);
    return ReplyText;
}

ESockError TNMSMTP::TimeoutError() const {
    return ESockError("The mail server did not answer within " + std::to_string(Timeout) + " ms");
}

std::string TNMSMTP::Command(const std::string& command) {
    Write(ftpclient::FormatCommandLine(command));
    return ReadReply();
}

void TNMSMTP::Expect(const std::string& reply, int low, int high) {
    // The code is read from ReplyCode; `reply` only supplies the text of the exception.
    if (ReplyCode < low || ReplyCode > high) throw platform::Exception(reply);
}

void TNMSMTP::Connect() {
    // A cancel request or input left from an earlier connection would otherwise be taken for part
    // of this one.
    CancelPending = false;
    InStream.clear();
    TPowersock::Connect();
    try {
        // Any greeting other than 220 closes the socket again before the error goes on to the
        // caller.
        Expect(ReadReply(), 220, 220);
    } catch (...) {
        AbortData();
        throw;
    }
}

void TNMSMTP::Greet() {
    const std::string name = UserID.empty() ? MachineName() : UserID;
    std::string reply = Command("EHLO " + name);
    // These codes mean that the server does not know or support the command, so the older HELO is
    // tried. Other refusals go straight to Expect.
    if (ReplyCode >= 500 && ReplyCode <= 504) reply = Command("HELO " + name);
    Expect(reply, 250, 250);
}

std::vector<std::string> TNMSMTP::RecipientAddresses() const {
    std::vector<std::string> addresses;
    // Blind copies are included here but never passed to BuildMessage, so they get the mail
    // without appearing in its headers. An address in two lists is named to the server twice.
    for (const auto* list : {&PostMessage.ToAddress, &PostMessage.ToCarbonCopy, &PostMessage.ToBlindCarbonCopy})
        for (const std::string& entry : *list) {
            std::string address = AddressOfEntry(entry);
            if (address.empty()) continue;
            CheckMailAddress(address);
            addresses.push_back(address);
        }
    return addresses;
}

std::string TNMSMTP::BuildMessage() {
    if (OnEncodeStart) OnEncodeStart();
    // The values follow the order of MimeMessage's fields, so a change there has to be repeated
    // here. Attachments and extra headers start empty and are filled below.
    MimeMessage message{PostMessage.FromName, PostMessage.FromAddress, PostMessage.ToAddress,
                        PostMessage.ToCarbonCopy, PostMessage.Subject, Joined(PostMessage.Body), {}, {},
                        MailDateNow()};
    for (const std::string& path : PostMessage.Attachments) {
        struct stat info{};
        // The event only reports the missing file. ReadAttachment still runs and raises if it
        // cannot be read, which ends the send.
        if (stat(ToSystemPath(path).c_str(), &info) != 0 && errno == ENOENT && OnAttachmentNotFound)
            OnAttachmentNotFound(path);
        message.attachments.push_back({ExtractFileName(path), ReadAttachment(path)});
    }
    if (!PostMessage.LocalProgram.empty()) message.extraHeaders.push_back("X-Mailer: " + PostMessage.LocalProgram);
    message.extraHeaders.insert(message.extraHeaders.end(), FinalHeader.begin(), FinalHeader.end());
    std::string text = BuildMimeMessage(message);
    if (OnEncodeEnd) OnEncodeEnd();
    return text;
}

// Every recipient is tried so each refused one is reported; one refusal ends the send.
void TNMSMTP::SendRecipients(const std::vector<std::string>& addresses) {
    std::string refusal;
    for (const std::string& address : addresses) {
        std::string reply = Command("RCPT TO:<" + address + ">");
        if (ReplyCode >= 250 && ReplyCode <= 252) continue;
        // The first refusal becomes the exception text, even when later addresses are refused too.
        if (refusal.empty()) refusal = reply;
        if (!SocketConnected) break;
        // 5xx: the server will not take mail for this address.
        if (ReplyCode >= 500 && OnRecipientNotFound) OnRecipientNotFound(address);
    }
    if (refusal.empty()) return;
    try {
        // RSET makes the server forget the sender and the recipients it already accepted, so the
        // connection can be used for another mail.
        if (SocketConnected) (void)Command("RSET");
    } catch (const std::exception&) {
        // The refusal is what the caller needs to see.
    }
    throw platform::Exception(refusal);
}

// A packet that goes out shows the server is still there: the time-out starts again.
void TNMSMTP::SendData(const std::string& message) {
    Expect(Command("DATA"), 354, 354);
    // The caller's handler is kept and still called for each packet, and is put back whether the
    // transfer succeeds or raises.
    const ftpclient::TNotifyEvent forward = OnPacketSent;
    OnPacketSent = [this, forward](TPowersock& sender) {
        TimerOff();
        TimerOn();
        if (forward) forward(sender);
    };
    try {
        TimerOn();
        SendStream(DotStuffed(message));
        TimerOff();
    } catch (...) {
        TimerOff();
        OnPacketSent = forward;
        // When the timer ended the transfer, its own message replaces the socket's error.
        if (TimedOut) throw TimeoutError();
        throw;
    }
    OnPacketSent = forward;
    // The 354 only invited the data; this 250 means that the server has accepted the mail.
    Expect(ReadReply(), 250, 250);
}

void TNMSMTP::SendMail() {
    RequireConnection();
    if (PostMessage.FromAddress.empty()) throw platform::Exception("Incomplete Header: no sender address");
    const std::vector<std::string> addresses = RecipientAddresses();
    // A mail with nothing but blind copies passes this test.
    if (addresses.empty()) throw platform::Exception("Incomplete Header: no recipient");
    CheckMailAddress(PostMessage.FromAddress);
    const std::string message = BuildMessage();
    if (OnSendStart) OnSendStart();
    Greet();
    Expect(Command("MAIL FROM:<" + PostMessage.FromAddress + ">"), 250, 250);
    SendRecipients(addresses);
    SendData(message);
    if (ClearParams) {
        // LocalProgram is the one value kept, in its fourth place. The new object is complete
        // before it is assigned, so reading the old one here is fine.
        PostMessage = TPostMessage{{}, {}, {}, PostMessage.LocalProgram, {}, {}, {}, {}, {}};
        FinalHeader.clear();
    }
    // Called after the clearing, so a handler can fill in the next mail without losing it.
    if (OnSuccess) OnSuccess();
}

}  // namespace runner
