// Dial-up entries as NetworkManager connections, through nmcli's terse output. A password goes
// to nmcli on standard input as a passwd-file, never on its command line; a user name can only
// be the one stored with the connection, since nmcli cannot take another for one activation.
#include "platform/nmcli_dialup.h"

#include "platform/exception.h"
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

// "connection up" waits this long for NetworkManager; its call gets a margin on top.
constexpr std::chrono::seconds kActivationWait{90};
constexpr std::chrono::seconds kMargin{5};
// The bound of a call without a wait of its own when the provider is given none.
constexpr std::chrono::milliseconds kDefaultCallLimit{60000};

std::string DurationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
    return std::to_string(duration.count()) + " ms";
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// A call that was ended by its bound or a stop, or not made because the waits were stopped.
class CallEnded : public Exception {
public:
    using Exception::Exception;
};

}  // namespace

NmcliDialup::NmcliDialup(std::string nmcli, DialupWaits waits) : nmcli_(std::move(nmcli)), waits_(std::move(waits)) {}

bool NmcliDialup::stopped() const { return cancelled_ || (waits_.stopped && waits_.stopped()); }

std::chrono::milliseconds NmcliDialup::callLimit() const {
    return waits_.callLimit ? waits_.callLimit() : kDefaultCallLimit;
}

ProgramOutput NmcliDialup::run(std::vector<std::string> arguments, std::string input, bool stoppable,
                               std::chrono::seconds ownWait) {
    if (stoppable && stopped()) throw CallEnded("Cancelled");
    ProgramRequest request;
    request.program = nmcli_;
    request.arguments = std::move(arguments);
    request.environment = {"LC_ALL=C", "LANGUAGE=C"};
    request.input = std::move(input);
    request.idle = waits_.idle;
    if (stoppable) request.cancelled = [this] { return stopped(); };
    request.limit = ownWait.count() > 0 ? ownWait + kMargin : callLimit();
    ProgramOutput output = RunProgram(request);
    if (!output.cancelled && !output.timedOut) return output;
    const std::string reason = output.cancelled ? "Cancelled"
                                                : "nmcli " + Joined(request.arguments) + " gave no answer within " +
                                                      DurationText(request.limit);
    if (waits_.ended) waits_.ended(reason);
    throw CallEnded(reason);
}

std::vector<std::pair<std::string, std::string>> NmcliDialup::connections() {
    std::vector<std::pair<std::string, std::string>> result;
    const ProgramOutput listed = run({"-t", "-f", "NAME,TYPE", "connection", "show"}, {}, true);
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

std::string NmcliDialup::storedUserName(const std::string& entry) {
    const ConnectionType* type = FindType(typeOf(entry));
    if (!type || !type->userProperty) return {};
    const ProgramOutput shown = run({"-g", type->userProperty, "connection", "show", "id", entry}, {}, true);
    if (shown.exitCode != 0) return {};
    auto lines = Lines(shown.output);
    return lines.empty() ? std::string() : TerseFields(lines.front()).front();
}

bool NmcliDialup::isActive(const std::string& entry) {
    const ProgramOutput active = run({"-t", "-f", "NAME", "connection", "show", "--active"}, {}, true);
    if (active.exitCode != 0) return false;
    auto lines = Lines(active.output);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return TerseFields(line).front() == entry; });
}

std::vector<std::string> NmcliDialup::PhoneBookEntries() {
    std::vector<std::string> names;
    try {
        for (const auto& connection : connections()) names.push_back(connection.first);
    } catch (const CallEnded&) {
    }
    return names;
}

std::string NmcliDialup::EntryUserName(const std::string& entry) {
    try {
        return storedUserName(entry);
    } catch (const CallEnded&) {
        return {};
    }
}

bool NmcliDialup::IsConnected(const std::string& entry) {
    try {
        return isActive(entry);
    } catch (const CallEnded&) {
        return false;
    }
}

bool NmcliDialup::Dial(const std::string& entry, const std::string& user, const std::string& password,
                       const StatusHandler& status) {
    dialling_ = true;
    cancelled_ = false;
    bool result = false;
    try {
        result = dial(entry, user, password, status);
    } catch (const CallEnded& ended) {
        status(ended.what());
    }
    dialling_ = cancelled_ = false;
    return result;
}

bool NmcliDialup::dial(const std::string& entry, const std::string& user, const std::string& password,
                       const StatusHandler& status) {
    const ConnectionType* type = FindType(typeOf(entry));
    if (!type) {
        status("No dial-up connection named " + entry);
        return false;
    }
    if (!user.empty() && user != storedUserName(entry)) {
        status("The user name " + user + " is not the one stored with " + entry +
               "; change it in NetworkManager");
        return false;
    }
    std::vector<std::string> arguments{"--wait", std::to_string(kActivationWait.count()), "connection", "up", "id", entry};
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
    // Only a call that was made can bring the connection up, and NetworkManager goes on
    // activating it after nmcli was ended: a dial that is ended then takes it down again.
    if (stopped()) throw CallEnded("Cancelled");
    status("Dialling " + entry + "...");
    ProgramOutput dialled;
    try {
        dialled = run(arguments, secrets, true, kActivationWait);
    } catch (const CallEnded&) {
        HangUp(entry);
        throw;
    }
    if (!dialled.started) {
        status("nmcli could not be started");
        return false;
    }
    for (const auto& line : Lines(dialled.output)) status(line);
    if (dialled.exitCode == 0 && stopped()) {
        HangUp(entry);
        throw CallEnded("Cancelled");
    }
    return dialled.exitCode == 0;
}

void NmcliDialup::CancelDial() { cancelled_ = dialling_; }

void NmcliDialup::HangUp(const std::string& entry) {
    if (entry.empty()) return;
    // A connection that is down already makes nmcli fail; there is nothing left to do then. A
    // hang-up that begins after a stop is that stop's clean-up and runs to its bound.
    try {
        (void)run({"connection", "down", "id", entry}, {}, !stopped());
    } catch (const CallEnded&) {
    }
}

}  // namespace platform
