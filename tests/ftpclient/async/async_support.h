#pragma once
// Helpers of the asynchronous client's tests: a recorder of the client's events and a wait
// that runs the event pump until a condition holds.
#include "ftpclient/async/ftp_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace asynctest {

struct Done {
    ftpclient::TFtpRequest request;
    std::uint16_t error;
};

struct CliTrace {
    std::vector<std::string> display;
    std::vector<std::string> responses;
    std::vector<std::string> fileLines;
    std::vector<Done> done;
    std::vector<ftpclient::TFtpCliState> states;

    void attach(ftpclient::TCustomFtpCli& cli) {
        cli.OnDisplay = [this](ftpclient::TCustomFtpCli&, std::string& text) { display.push_back(text); };
        cli.OnDisplayFile = [this](ftpclient::TCustomFtpCli&, std::string& text) { fileLines.push_back(text); };
        cli.OnResponse = [this](ftpclient::TCustomFtpCli& sender) { responses.push_back(sender.LastResponse()); };
        cli.OnRequestDone = [this](ftpclient::TCustomFtpCli&, ftpclient::TFtpRequest request, std::uint16_t error) {
            done.push_back({request, error});
        };
        cli.OnStateChange = [this](ftpclient::TCustomFtpCli& sender) { states.push_back(sender.ClientState()); };
    }
    [[nodiscard]] bool displayed(const std::string& line) const {
        return std::find(display.begin(), display.end(), line) != display.end();
    }
    // The "> " lines: the commands the client sent.
    [[nodiscard]] std::vector<std::string> commands() const {
        std::vector<std::string> sent;
        for (const auto& line : display)
            if (line.rfind("> ", 0) == 0) sent.push_back(line.substr(2));
        return sent;
    }
};

// Runs the pump until `condition` holds; false when it still does not after `limit`.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto& pump = platform::EventPump::instance();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        pump.waitPass(platform::Millis(5));
    }
    return true;
}

inline void PointAt(ftpclient::TCustomFtpCli& cli, const std::string& host, std::uint16_t port,
                    const std::string& user, const std::string& password) {
    cli.HostName = host;
    cli.Port = std::to_string(port);
    cli.UserName = user;
    cli.PassWord = password;
}

}  // namespace asynctest
