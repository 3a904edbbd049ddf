#pragma once
// Helpers of the FTP client tests: one ordered record of status texts and events, and a
// client pointed at a server.
#include "fixtures/fake_ftp_peer.h"
#include "ftpclient/ftp/nmftp.h"

#include <gtest/gtest.h>

#include <functional>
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

// The message of what the call raised; "" when it raised nothing.
inline std::string WhatItRaises(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

inline void PointAt(ftpclient::TNMFTP& ftp, const std::string& host, int port, const std::string& user,
                    const std::string& password) {
    ftp.Host = host;
    ftp.Port = port;
    ftp.UserID = user;
    ftp.Password = password;
}

// A client that reports into `events` and logs in to the fake peer as anna, waiting at most
// `timeoutMs` for each reply.
inline void PointAtPeer(ftpclient::TNMFTP& ftp, FtpEvents& events, const fixtures::FakeFtpPeer& peer, int timeoutMs) {
    events.attach(ftp);
    ftp.Timeout = timeoutMs;
    PointAt(ftp, peer.host(), peer.port(), "anna", "secret");
}

// A client logged in to the fake peer, whose script goes on with a test's own steps and ends
// with QUIT.
class FakePeerSession : public ::testing::Test {
protected:
    void Start(const std::function<void(fixtures::FakeFtpPeer&)>& steps) {
        peer_.reply("220 Ready").expect("USER anna", "230 In");
        steps(peer_);
        peer_.expect("QUIT", "221 Bye");
        peer_.start();
        events_.attach(ftp_);
        PointAt(ftp_, peer_.host(), peer_.port(), "anna", "secret");
        ftp_.Connect();
    }
    void Finish() {
        ftp_.Disconnect();
        ASSERT_TRUE(peer_.finish()) << (peer_.mismatches().empty() ? "" : peer_.mismatches()[0]);
    }
    // The commands after the login, without the final QUIT.
    std::vector<std::string> Commands() const {
        std::vector<std::string> all = peer_.transcript();
        std::vector<std::string> result(all.begin() + 1, all.end());
        if (!result.empty() && result.back() == "QUIT") result.pop_back();
        return result;
    }

    FtpEvents events_;
    ftpclient::TNMFTP ftp_;
    fixtures::FakeFtpPeer peer_;
};

}  // namespace testsupport
