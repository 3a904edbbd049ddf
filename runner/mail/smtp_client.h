#pragma once
// TNMSMTP: the mail client on the socket component. Connect reads the 220 greeting; SendMail
// prepares the whole message first (an attachment that cannot be read ends the send before
// any command), then runs EHLO (HELO when refused), MAIL FROM, one RCPT TO per address,
// DATA with the dot-stuffed message, and checks every reply code: anything but the expected
// answer ends the send with an exception that carries the server's reply. Replies are
// status texts of level 1 and are waited for at most Timeout ms.
#include "ftpclient/net/psock.h"

#include <functional>
#include <string>
#include <vector>

namespace runner {

struct TPostMessage {
    std::string FromName;
    std::string FromAddress;
    std::string Subject;
    std::string LocalProgram;                // the X-Mailer header
    std::vector<std::string> Body;           // the text, one item per block of lines
    std::vector<std::string> ToAddress;      // entries "name <address>"; empty ones are skipped
    std::vector<std::string> ToCarbonCopy;
    std::vector<std::string> ToBlindCarbonCopy;
    std::vector<std::string> Attachments;    // file paths
};

class TNMSMTP : public ftpclient::TPowersock {
public:
    using TMailEvent = std::function<void()>;
    using TNameEvent = std::function<void(const std::string& name)>;

    explicit TNMSMTP(platform::EventPump& pump = platform::EventPump::instance());
    ~TNMSMTP() override;

    std::string UserID;  // the name this client gives in EHLO; empty: the machine's name
    TPostMessage PostMessage;
    std::vector<std::string> FinalHeader;  // whole header lines added to every message
    bool ClearParams = true;               // empty PostMessage and FinalHeader after a send

    TMailEvent OnEncodeStart;
    TMailEvent OnEncodeEnd;
    TMailEvent OnSendStart;
    TMailEvent OnSuccess;
    TNameEvent OnRecipientNotFound;
    TNameEvent OnAttachmentNotFound;

    void Connect() override;
    void SendMail();
    // Closes the connection at once, without QUIT.
    void AbortData() override;

private:
    [[nodiscard]] std::string BuildMessage();
    [[nodiscard]] std::string ReadReply();
    [[nodiscard]] ftpclient::ESockError TimeoutError() const;
    std::string Command(const std::string& command);
    void Expect(const std::string& reply, int low, int high);
    void Greet();
    [[nodiscard]] std::vector<std::string> RecipientAddresses() const;
    void SendRecipients(const std::vector<std::string>& addresses);
    void SendData(const std::string& message);
};

// The message with every line that starts with "." given a second one, then "." on a line.
[[nodiscard]] std::string DotStuffed(const std::string& message);

}  // namespace runner
