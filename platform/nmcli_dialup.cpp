// Dial-up entries as NetworkManager connections, through nmcli's terse output. A password goes
// to nmcli on standard input as a passwd-file, never on its command line; a user name can only
// be the one stored with the connection, since nmcli cannot take another for one activation.
#include "platform/nmcli_dialup.h"

#include "platform/program_output.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

struct ConnectionType {
    const char* type;
    const char* userProperty;
    const char* passwordProperty;
};

// The point-to-point kinds that make up the phone book.
constexpr std::array<ConnectionType, 7> kDialTypes{{
    {"gsm", "gsm.username", "gsm.password"},
    {"cdma", "cdma.username", "cdma.password"},
    {"pppoe", "pppoe.username", "pppoe.password"},
    {"adsl", "adsl.username", "adsl.password"},
    {"vpn", "vpn.user-name", "vpn.secrets.password"},
    {"bluetooth", nullptr, nullptr},
    {"wireguard", nullptr, nullptr},
}};

const ConnectionType* FindType(const std::string& type) {
    for (const auto& row : kDialTypes)
        if (type == row.type) return &row;
    return nullptr;
}

// One line of terse output: fields split at ':', with "\:" and "\\" standing for themselves.
std::vector<std::string> TerseFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            fields.back() += line[++i];
        } else if (line[i] == ':') {
            fields.emplace_back();
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool HoldsLineBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

}  // namespace

NmcliDialup::NmcliDialup(std::string nmcli, std::function<void()> idle)
    : nmcli_(std::move(nmcli)), idle_(std::move(idle)) {}

ProgramOutput NmcliDialup::run(std::vector<std::string> arguments, std::string input, bool cancellable) {
    ProgramRequest request;
    request.program = nmcli_;
    request.arguments = std::move(arguments);
    request.environment = {"LC_ALL=C", "LANGUAGE=C"};
    request.input = std::move(input);
    request.idle = idle_;
    if (cancellable) request.cancelled = [this] { return cancelled_; };
    return RunProgram(request);
}

std::vector<std::pair<std::string, std::string>> NmcliDialup::connections() {
    std::vector<std::pair<std::string, std::string>> result;
    const ProgramOutput listed = run({"-t", "-f", "NAME,TYPE", "connection", "show"}, {}, false);
    if (listed.exitCode != 0) return result;
    for (const auto& line : Lines(listed.output)) {
        auto fields = TerseFields(line);
        if (fields.size() == 2 && FindType(fields[1])) result.emplace_back(fields[0], fields[1]);
    }
    return result;
}

std::string NmcliDialup::typeOf(const std::string& entry) {
    for (const auto& [name, type] : connections())
        if (name == entry) return type;
    return {};
}

std::vector<std::string> NmcliDialup::PhoneBookEntries() {
    std::vector<std::string> names;
    for (const auto& connection : connections()) names.push_back(connection.first);
    return names;
}

std::string NmcliDialup::EntryUserName(const std::string& entry) {
    const ConnectionType* type = FindType(typeOf(entry));
    if (!type || !type->userProperty) return {};
    const ProgramOutput shown = run({"-g", type->userProperty, "connection", "show", "id", entry}, {}, false);
    if (shown.exitCode != 0) return {};
    auto lines = Lines(shown.output);
    return lines.empty() ? std::string() : TerseFields(lines.front()).front();
}

bool NmcliDialup::IsConnected(const std::string& entry) {
    const ProgramOutput active = run({"-t", "-f", "NAME", "connection", "show", "--active"}, {}, false);
    if (active.exitCode != 0) return false;
    auto lines = Lines(active.output);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return TerseFields(line).front() == entry; });
}

bool NmcliDialup::Dial(const std::string& entry, const std::string& user, const std::string& password,
                       const StatusHandler& status) {
    cancelled_ = false;
    const ConnectionType* type = FindType(typeOf(entry));
    if (!type) {
        status("No dial-up connection named " + entry);
        return false;
    }
    if (!user.empty() && user != EntryUserName(entry)) {
        status("The user name " + user + " is not the one stored with " + entry +
               "; change it in NetworkManager");
        return false;
    }
    std::vector<std::string> arguments{"--wait", "90", "connection", "up", "id", entry};
    std::string secrets;
    if (!password.empty()) {
        if (!type->passwordProperty) {
            status("A " + std::string(type->type) + " connection takes no password");
            return false;
        }
        if (HoldsLineBreak(password)) {
            status("The password holds a line break");
            return false;
        }
        secrets = std::string(type->passwordProperty) + ":" + password + "\n";
        arguments.insert(arguments.end(), {"passwd-file", "/dev/stdin"});
    }
    status("Dialling " + entry + "...");
    const ProgramOutput dialled = run(arguments, secrets, true);
    if (!dialled.started) {
        status("nmcli could not be started");
        return false;
    }
    for (const auto& line : Lines(dialled.output)) status(line);
    if (cancelled_) status("Cancelled");
    return dialled.exitCode == 0 && !cancelled_;
}

void NmcliDialup::CancelDial() { cancelled_ = true; }

void NmcliDialup::HangUp(const std::string& entry) {
    if (entry.empty()) return;
    // A connection that is down already makes nmcli fail; there is nothing left to do then.
    (void)run({"connection", "down", "id", entry}, {}, false);
}

}  // namespace platform
