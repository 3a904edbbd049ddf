// The mail commands: "ADDRECIPIENT", "ADDCCRECIPIENT", "ADDBCCRECIPIENT" and "ADDATTACHMENT"
// collect the mail; "SENDEMAIL" sends it through TNMSMTP with server, sender, subject and text
// from text variables. A failed send keeps what was collected, so the next one tries again.
#include "platform/text.h"
#include "platform/timer.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/mail/mail_state.h"
#include "runner/mail/smtp_client.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"

namespace runner {

namespace {

// Short, so that a Cancel is noticed soon during an exchange instead of after its timeout.
constexpr platform::Millis kCancelPoll(20);

// What differs between the three recipient commands, so that one body, AddRecipient, can serve
// them all.
struct RecipientKind {
    std::size_t position;
    // Selects the list inside whichever MailState the command context carries; no list is bound
    // here.
    std::string MailState::*list;
    const char* added;   // "   ---> Added \"" + address + added
    const char* failed;  // "   ---> *** Unable to add \"" + address + failed
};

// The position is 1-based and lies right after the keyword: ADDRECIPIENT has 12 characters, so its
// arguments begin at 13.
constexpr RecipientKind kTo{13, &MailState::MailToList, "\" as Recipient of an email message... !",
                            "\" as Recipient of the email message... !"};
constexpr RecipientKind kCc{15, &MailState::MailCcList, "\" as a CC Recipient of an email message... !",
                            "\" as a CC Recipient of the email message... !"};
constexpr RecipientKind kBcc{16, &MailState::MailBccList, "\" as a Blind CC Recipient of an email message... !",
                             "\" as a Blind CC Recipient of the email message... !"};

void LogErrorMessage(CommandContext& context, const std::exception& error) {
    context.log.WriteLog("           Error message: " + LogText(error.what()));
}

// An exception from adding the entry ends here: it becomes two log lines and a cleared
// LastSuccess, and the script goes on with its next line.
void AddRecipient(CommandContext& context, const RecipientKind& kind) {
    const auto [address, name] = SplitArguments(context.marked, kind.position);
    try {
        AddMailEntry(context.mail.*kind.list, address, name);
        context.state.LastSuccess = true;
        context.log.WriteLog("   ---> Added \"" + address + kind.added);
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> *** Unable to add \"" + LogText(address) + kind.failed);
        LogErrorMessage(context, error);
    }
}

void AddToRecipient(CommandContext& context) { AddRecipient(context, kTo); }
void AddCcRecipient(CommandContext& context) { AddRecipient(context, kCc); }
void AddBccRecipient(CommandContext& context) { AddRecipient(context, kBcc); }

// Only notes the path for a later SENDEMAIL. This body does not look for the file; one that is
// missing is reported by OnAttachmentNotFound during the send.
void AddAttachment(CommandContext& context) {
    const auto file = LocalPathArgument(context, 14);
    // The refusal has already been logged and LastSuccess cleared by the path check.
    if (!file) return;
    // Declared outside the try so that the failure line can name it; it is still empty there if
    // qualifying the name is what failed.
    std::string path;
    try {
        path = QualifyLocalPath(context, *file);
        context.mail.Attachments.push_back(path);
        context.state.LastSuccess = true;
        context.log.WriteLog("   ---> Added \"" + path + "\" as attachment to an email message... !");
    } catch (const std::exception& error) {
        context.state.LastSuccess = false;
        context.log.WriteLog("   ---> *** Unable to attach \"" + path + "\" to an email message... !");
        LogErrorMessage(context, error);
    }
}

// The component's events: a log line and, for most, the status label.
void BindMailEvents(ScriptRunner& runner, TNMSMTP& smtp) {
    // An empty text skips its half of the report, so an event can reach the log, the status label
    // or both.
    auto report = [&runner](const std::string& log, const std::string& status) {
        if (!log.empty()) runner.Log.WriteLog(log);
        if (!status.empty()) runner.view().setStatusText(status);
    };
    // Reads Host when an event fires, not now: SendEmail binds the events before it sets the
    // server name.
    auto host = [&smtp] { return LogText(smtp.Host); };
    // The handlers copy report and host, since both locals are gone once this function returns.
    // The copies still refer to runner and smtp, which must outlive the events.
    smtp.OnConnect = [=](ftpclient::TPowersock&) { report("---> Connected to " + host(), "Connected to " + host()); };
    smtp.OnDisconnect = [=](ftpclient::TPowersock&) {
        report("---> Disconnected from " + host(), "Disconnected from " + host());
    };
    smtp.OnHostResolved = [=](ftpclient::TPowersock&) {
        report("---> Host " + host() + " resolved...", "Host " + host() + " resolved...");
    };
    smtp.OnInvalidHost = [=](bool&) { report("ERROR: Host " + host() + " invalid !", ""); };
    smtp.OnConnectionFailed = [=](ftpclient::TPowersock&) { report("ERROR: Connection to " + host() + " failed !", ""); };
    smtp.OnStatus = [=](ftpclient::TPowersock&, const std::string& status) {
        report("<--- SMTP Response: " + LogText(status) + "...", "SMTP Response: " + LogText(status) + "...");
    };
    smtp.OnSendStart = [=] { report("---> Sending message...", "Sending message..."); };
    smtp.OnEncodeStart = [=] { report("---> Encoding Email Message...", "Encoding Email Message..."); };
    smtp.OnEncodeEnd = [=] { report("---> Done Encoding Email message...", "Done Encoding Email message..."); };
    // Progress goes to the label alone, which keeps the log from gaining a line for each packet.
    smtp.OnPacketSent = [=](ftpclient::TPowersock& sender) {
        report("", "Sent " + std::to_string(sender.SentCount) + " bytes of " + std::to_string(sender.TransferTotal) +
                       "...");
    };
    smtp.OnRecipientNotFound = [=](const std::string& recipient) {
        const std::string text = "ERROR:  Recipient \"" + LogText(recipient) + " NOT FOUND !";
        report(text, text);
    };
    smtp.OnAttachmentNotFound = [=](const std::string& file) {
        report("Attached file \"" + LogText(file) + "\" was not found !", "");
    };
    smtp.OnSuccess = [=] { report("---> Message delivered !", "Message delivered !"); };
}

// Nothing may escape from here. After a finished send, an exception would make SendEmail report a
// failure and keep the collected mail; in its catch block, it would replace the error being
// handled before that is logged.
void AbortQuietly(TNMSMTP& smtp) {
    try {
        smtp.AbortData();
    } catch (...) {
    }
}

// Copies the collected lists into a fresh SMTP client, connects, fills in the rest of the message
// and sends it. Failures are logged and swallowed, except when the run was cancelled.
void SendEmail(CommandContext& context) {
    ScriptRunner& runner = context.runner;
    MailState& mail = context.mail;
    auto variable = [&context](const char* name) { return context.variables.GetTextVariable(name); };
    TNMSMTP smtp(runner.pump());
    smtp.Timeout = 60000;
    smtp.ReportLevel = 2;
    smtp.PostMessage.LocalProgram = "Quenvalt's Vorlane";
    BindMailEvents(runner, smtp);
    // The Cancel button, or a cancel signal, ends the running exchange.
    platform::Timer cancelWatch(kCancelPoll, runner.pump());
    // The callback holds a reference to smtp. The timer is declared after smtp and so is destroyed
    // first, which keeps the callback from reaching a client that is gone.
    cancelWatch.onTimer([&context, &smtp] {
        if (context.state.CancelRequested) smtp.Cancel();
    });
    cancelWatch.setEnabled(true);
    // Read before the try because the success line and the failure line both need it.
    const std::string subject = variable("EmailSubject");
    try {
        smtp.Host = variable("EmailServer");
        smtp.Port = SmtpPortOf(variable("EmailPort"));
        // The message gets its own lists, so the collected mail stays untouched until Clear.
        smtp.PostMessage.ToAddress = MailEntries(mail.MailToList);
        smtp.PostMessage.ToCarbonCopy = MailEntries(mail.MailCcList);
        smtp.PostMessage.ToBlindCarbonCopy = MailEntries(mail.MailBccList);
        smtp.PostMessage.Attachments = mail.Attachments;
        smtp.Connect();
        smtp.PostMessage.FromName = variable("EmailSenderName");
        smtp.PostMessage.FromAddress = variable("EmailSender");
        smtp.PostMessage.Subject = subject;
        smtp.UserID = variable("EmailUser");
        smtp.PostMessage.Body = {variable("EmailText")};
        smtp.FinalHeader.push_back("XMailer: Quenvalt's FTP Vorlane");
        smtp.SendMail();
        AbortQuietly(smtp);
        context.log.WriteLog("   ---> Email with subject \"" + LogText(subject) + " sent... !");
        // Reached only when SendMail has returned; any exception before this point jumps past it
        // and leaves the lists for another attempt.
        mail.Clear();
        context.state.LastSuccess = true;
    } catch (const std::exception& error) {
        // Ends the exchange before the error is logged, whichever step threw.
        AbortQuietly(smtp);
        context.log.WriteLog("   ---> ** Error preparing email to \"" + LogText(variable("EmailAddress")) + "\", Subject \"" +
                        LogText(subject) + "... !");
        LogErrorMessage(context, error);
        context.state.LastSuccess = false;
        // After a Cancel the error goes on to the line loop. With error dialogs off, the loop logs
        // it and then stops at its next pass, because CancelRequested is set. The label is cleared
        // first, since the throw skips the last line of this function.
        if (context.state.CancelRequested) {
            runner.view().setStatusText("");
            throw;
        }
    }
    // Removes the last progress text, both after a delivery and after a failure that was
    // swallowed.
    runner.view().setStatusText("");
}

}  // namespace

// The functions above have internal linkage; these constants are how the commands are reached from
// outside.
const CommandBody SendEmailBody = SendEmail;
const CommandBody AddAttachmentBody = AddAttachment;
const CommandBody AddRecipientBody = AddToRecipient;
const CommandBody AddCcRecipientBody = AddCcRecipient;
const CommandBody AddBccRecipientBody = AddBccRecipient;

}  // namespace runner
