// One server-to-server copy: log in to both servers, TYPE I and SIZE on the source, TYPE I and
// PASV on the destination, PORT with its address to the source, then STOR and RETR at once.
// The copy counts as done only when both servers have given their final reply, so the
// connections are never closed while the servers are still moving the data. A copy that
// cannot start (a server not reached, no file at the source, source and destination one file,
// no passive address, PORT, STOR or RETR refused, or a reply of the setup later than the
// connection time-out) ends at once with a line naming the side; a cancelled run ends every
// wait of it.
#include "runner/transfers/between_servers.h"

#include "ftpclient/net/reply_reader.h"
#include "runner/run/run_wait.h"
#include "runner/run/script_runner.h"
#include "runner/transfers/one_remote_file.h"
#include "runner/transfers/tree_loops.h"

namespace runner {

using ftpclient::TCustomFtpCli;
using ftpclient::TFtpClient;
using ftpclient::TFtpRequest;

namespace {

std::string& LastPasvAddress() {
    static std::string address;
    return address;
}

// The text after the first "(" up to the next ")"; all of it when there is no "(", empty when
// no ")" follows.
std::string ParenthesisedPart(const std::string& text) {
    const std::size_t open = text.find('(');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = text.find(')', start);
    return close == std::string::npos ? std::string() : text.substr(start, close - start);
}

// A transfer's final reply: 226 or 250 is a complete copy.
bool IsCompleteReply(int code) { return code == 226 || code == 250; }

bool IsPositiveReply(int code) { return code >= 200 && code <= 299; }

void SetUpClient(TFtpClient& client, int timeout) {
    client.Timeout = timeout;
    client.MultiThreaded = false;
    client.Port = "ftp";
    client.DisplayFlag = false;
    client.DisplayFileFlag = false;
    client.SetBinary(true);
    client.SetShareMode(ftpclient::ftpShareDenyNone);
}

}  // namespace

const std::string& PasvAddress() { return LastPasvAddress(); }

TBetweenServers::TBetweenServers(ScriptRunner& runner)
    : FTP1(runner.pump()),
      FTP2(runner.pump()),
      runner_(runner),
      Memo1(runner.view().createBetweenServersWindow()),
      window_(runner.pump()) {
    for (TFtpClient* client : {&FTP1, &FTP2}) {
        SetUpClient(*client, runner.Session.FTP->Timeout);
        client->WaitCancelled = [this] { return Cancelled(); };
        client->OnDisplay = [this](TCustomFtpCli& sender, std::string& message) { FTP2Display(sender, message); };
        client->OnResponse = [this](TCustomFtpCli& sender) { FTP1Response(sender); };
    }
    FTP1.OnRequestDone = [this](TCustomFtpCli&, TFtpRequest request, std::uint16_t) { FTP1RequestDone(request); };
    FTP2.OnRequestDone = [this](TCustomFtpCli&, TFtpRequest request, std::uint16_t) { FTP2RequestDone(request); };
    window_.SetHandler([this](int message, std::intptr_t, std::intptr_t) { HandleMessage(message); });
}

// The clients close their connections without QUIT.
TBetweenServers::~TBetweenServers() = default;

void TBetweenServers::Note(const std::string& line) {
    Memo1->addLine(line);
    runner_.Log.WriteLog(line);
}

// Refusals show only as reply lines in the log and the copy goes on; a server that does not
// answer in time ends it.
bool TBetweenServers::LogInAndChangeDir(TFtpClient& client, const char* side, const std::string& host,
                                        const std::string& user, const std::string& password,
                                        const std::string& port, const std::string& dir) {
    if (!client.IsControlOpen()) {
        client.HostName = host;
        client.UserName = user;
        client.PassWord = password;
        client.Port = port;
        (void)client.LoginAndWait();
        if (!Answered(client, side) || !Reached(client, side)) return false;
    }
    client.HostDirName = dir;
    (void)client.CwdAndWait();
    return Answered(client, side);
}

bool TBetweenServers::ConnectSource() {
    SourceDone = false;
    SourceArmed = false;
    if (!LogInAndChangeDir(FTP1, "Source", SourceHost, SourceUser, SourcePassword, SourcePort, SourceDir))
        return false;
    FTP1.LocalFileName = "TYPE I";
    Note("Source : Sending TYPE...");
    (void)FTP1.QuoteAndWait();
    return Answered(FTP1, "Source") && SourceHasTheFile();
}

// An empty port gives the FTP port, as an unset one would.
bool TBetweenServers::ConnectDestination() {
    DestinationDone = false;
    DestinationArmed = false;
    return LogInAndChangeDir(FTP2, "Dest", DestinationHost, DestinationUser, DestinationPassword,
                             DestinationPort.empty() ? "ftp" : DestinationPort, DestinationDir);
}

// Only an address from this copy's own 227 reply goes to the source: without it the source
// would get a PORT with a stale address, or with none.
void TBetweenServers::RequestTransfer() {
    FTP2.LocalFileName = "TYPE I";
    Note("Dest : Sending TYPE...");
    (void)FTP2.QuoteAndWait();
    if (!Answered(FTP2, "Dest")) return;
    FTP2.LocalFileName = "PASV";
    Note("Dest : Sending PASV...");
    const bool accepted = FTP2.QuoteAndWait();
    if (!accepted || FTP2.LastReplyCode() != 227 || ParenthesisedPart(FTP2.LastResponse()).empty()) {
        if (Cancelled()) TransferNotStarted = true;
        else if (Answered(FTP2, "Dest")) RefuseStart(FTP2, "Dest", "PASV");
        return;
    }
    PumpForSeconds(2);
    if (Cancelled()) return;
    Note("Ready, start syncronization...");
    window_.Post(WM_BETWEEN_TRANSFER);
}

bool TBetweenServers::Copy() {
    if (NamesOneRemoteFile({SourceHost, SourcePort, SourceDir, SourceFileName},
                           {DestinationHost, DestinationPort, DestinationDir, DestinationFileName})) {
        RefuseOneFile(ResolveRemotePath(SourceDir, SourceFileName));
        return false;
    }
    if (!ConnectSource() || Cancelled()) return false;
    if (!ConnectDestination() || Cancelled()) return false;
    if (!DistinctFilesReached() || Cancelled()) return false;
    RequestTransfer();
    return WaitForCopy();
}

bool TBetweenServers::Cancelled() const { return WaitInterrupted(runner_.State, runner_.pump()); }

void TBetweenServers::NoteUnfinished(const TFtpClient& client, const CopySide& copy, const char* side,
                                     const char* verb) {
    if (copy.WithoutData()) {
        Note(std::string(side) + " : Nothing copied: the server gave its final reply without opening the data "
                                 "connection: " +
             copy.FinalText);
        return;
    }
    if (IsCompleteReply(copy.FinalReply)) return;
    std::string line = std::string(side) + " : " + verb;
    if (copy.FinalReply != 0) {
        line += (copy.Preliminary ? " failed: " : " refused: ") + copy.FinalText;
    } else if (!client.IsControlOpen()) {
        line += " failed: the connection closed";
    } else {
        return;
    }
    Note(line);
}

void TBetweenServers::PumpForSeconds(int seconds) {
    platform::EventPump& pump = runner_.pump();
    const auto end = pump.time().now() + std::chrono::seconds(seconds);
    while (pump.time().now() < end && !Cancelled()) pump.waitPass(platform::Millis(2));
}

void TBetweenServers::HandleMessage(int message) {
    if (message == WM_BETWEEN_TRANSFER) {
        StartTransfer();
    } else if (message == WM_BETWEEN_DONE) {
        SourceDone = true;
        DestinationDone = true;
    }
}

// STOR goes out before RETR: a source that connects at PORT time may send the whole file at
// once, and a destination without its STOR yet would drop it. A PORT the source did not take,
// or a raw command that cannot even start (its client is not connected), ends the copy at once.
void TBetweenServers::StartTransfer() {
    try {
        FTP1.LocalFileName = "PORT " + LastPasvAddress();
        const bool accepted = FTP1.QuoteAndWait();
        if (Cancelled()) {
            TransferNotStarted = true;
            return;
        }
        if (!Answered(FTP1, "Source")) return;
        if (!accepted || !IsPositiveReply(FTP1.LastReplyCode())) {
            RefuseStart(FTP1, "Source", "PORT");
            return;
        }
        FTP2.LocalFileName = "STOR " + DestinationFileName;
        DestinationDone = false;
        DestinationArmed = true;
        FTP2.IssueQuote();
        FTP1.LocalFileName = "RETR " + SourceFileName;
        SourceDone = false;
        SourceArmed = true;
        FTP1.IssueQuote();
    } catch (const std::exception&) {
        const bool source = SourceArmed;
        RefuseStart(source ? FTP1 : FTP2, source ? "Source" : "Dest", source ? "RETR" : "STOR");
    }
}

void TBetweenServers::FTP1RequestDone(TFtpRequest request) {
    if (!SourceArmed) return;
    if (request == ftpclient::rqQuote && DestinationDone) {
        SourceDone = false;
        window_.Post(WM_BETWEEN_DONE);
    } else {
        SourceDone = request == ftpclient::rqQuote;
    }
}

void TBetweenServers::FTP2RequestDone(TFtpRequest request) {
    if (!DestinationArmed) return;
    if (request == ftpclient::rqQuote && SourceDone) {
        DestinationDone = false;
        window_.Post(WM_BETWEEN_DONE);
    } else {
        DestinationDone = request == ftpclient::rqQuote;
    }
}

// The password of a PASS line is never shown or logged.
void TBetweenServers::FTP2Display(TCustomFtpCli& sender, std::string& message) {
    std::string line = message;
    const std::size_t pass = line.find("PASS ");
    if (pass != std::string::npos) line.resize(pass + 5);
    if (&sender == &FTP2 && line.compare(std::min<std::size_t>(2, line.size()), 3, "227") == 0) {
        LastPasvAddress() = ParenthesisedPart(line);
        Note("Port is now " + LastPasvAddress());
    }
    Note(line);
}

void TBetweenServers::FTP1Response(TCustomFtpCli& sender) {
    const std::string& response = sender.LastResponse();
    if (&sender == &FTP2 && response.rfind("227", 0) == 0) LastPasvAddress() = ParenthesisedPart(response);
    Memo1->addLine(response);
    const bool armed = &sender == &FTP1 ? SourceArmed : DestinationArmed;
    const int code = ftpclient::ReplyCodeOf(response);
    if (!armed || code == 0 || ftpclient::IsContinuationLine(response)) return;
    CopySide& copy = &sender == &FTP1 ? source_ : destination_;
    copy.Answered = true;
    if (code < 200) {
        copy.Preliminary = true;
    } else if (copy.FinalReply == 0) {
        copy.FinalReply = code;
        copy.FinalText = response;
    }
}

bool TBetweenServers::CopyFinished() const {
    if (TransferNotStarted) return true;
    if ((SourceArmed && !FTP1.IsControlOpen()) || (DestinationArmed && !FTP2.IsControlOpen())) return true;
    if ((source_.FinalReply != 0 && !IsCompleteReply(source_.FinalReply)) ||
        (destination_.FinalReply != 0 && !IsCompleteReply(destination_.FinalReply)))
        return true;
    if (source_.WithoutData() || destination_.WithoutData()) return true;
    return SourceDone && DestinationDone && source_.FinalReply != 0 && destination_.FinalReply != 0;
}

// The first replies to STOR and RETR still belong to the setup. Once both servers have begun,
// the data flows between them unseen and a long copy is silent: the servers' own time-outs end
// a stalled one, and the wait ends when either connection closes.
void TBetweenServers::CheckFirstReplies() {
    if (DestinationArmed && !destination_.Answered && FTP2.ReplyOverdue()) NoReply(FTP2, "Dest");
    else if (SourceArmed && !source_.Answered && FTP1.ReplyOverdue()) NoReply(FTP1, "Source");
}

bool TBetweenServers::WaitForCopy() {
    platform::EventPump& pump = runner_.pump();
    while (!CopyFinished()) {
        if (Cancelled()) return false;
        CheckFirstReplies();
        pump.waitPass(platform::Millis(2));
    }
    if (TransferNotStarted) return false;
    // The destination first: a refused STOR is usually why the source failed too.
    NoteUnfinished(FTP2, destination_, "Dest", "STOR");
    NoteUnfinished(FTP1, source_, "Source", "RETR");
    return IsCompleteReply(source_.FinalReply) && IsCompleteReply(destination_.FinalReply) &&
           source_.Preliminary && destination_.Preliminary;
}

}  // namespace runner
