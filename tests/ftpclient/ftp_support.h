#pragma once
// Helpers of the FTP client tests: one ordered record of status texts and events, and a
// client pointed at a server.
#include "ftpclient/ftp/nmftp.h"

#include <string>
#include <vector>

namespace testsupport {

// Status texts as "status:<text>" with their line ends removed, events by name, and runs of
// packet events as one "packets" entry, all in the order they came.
struct FtpEvents {
    std::vector<std::string> order;
    std::vector<std::string> statuses;
    int packets = 0;

    void attach(ftpclient::TNMFTP& ftp, int level = 1) {
        ftp.ReportLevel = level;
        ftp.OnStatus = [this](ftpclient::TPowersock&, const std::string& text) {
            std::string shown = text;
            while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
            statuses.push_back(shown);
            order.push_back("status:" + shown);
        };
        ftp.OnTransactionStart = [this](ftpclient::TPowersock&) { order.push_back("start"); };
        ftp.OnTransactionStop = [this](ftpclient::TPowersock&) { order.push_back("stop"); };
        ftp.OnSuccess = [this](ftpclient::TCmdType type) { order.push_back("success:" + std::to_string(type)); };
        auto packet = [this](ftpclient::TPowersock&) {
            ++packets;
            if (order.empty() || order.back() != "packets") order.push_back("packets");
        };
        ftp.OnPacketRecvd = packet;
        ftp.OnPacketSent = packet;
    }
    [[nodiscard]] bool saw(const std::string& entry) const {
        for (const auto& e : order)
            if (e == entry) return true;
        return false;
    }
    [[nodiscard]] bool anyStatusHolds(const std::string& text) const {
        for (const auto& s : statuses)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
};

inline void PointAt(ftpclient::TNMFTP& ftp, const std::string& host, int port, const std::string& user,
                    const std::string& password) {
    ftp.Host = host;
    ftp.Port = port;
    ftp.UserID = user;
    ftp.Password = password;
}

}  // namespace testsupport
