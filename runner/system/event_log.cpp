/*
 * Registers an event source in the registry and sends its events as syslog datagrams. The
 * constructor fixes the source name, which then serves both the registry key and the messages.
 * InstallSource writes only what differs, so it can be repeated; WriteEvent does not check that it
 * has run.
 */
#include "runner/system/event_log.h"

#include "platform/syslog_message.h"
#include "platform/syslog_socket.h"
#include "platform/text.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>

namespace runner {

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;
using platform::RegistryValueType;
using platform::SyslogSeverity;

struct EventRow {
    std::uint32_t identifier;
    SyslogSeverity severity;
};

// The position is the kind that WriteEvent receives, so the order must stay: 0 is Notice, 1
// Informational, 2 Warning, and 3 and 4 are both Error with different identifiers.
constexpr std::array<EventRow, 5> kEvents{{{0x00000104, SyslogSeverity::Notice},
                                           {0x40000101, SyslogSeverity::Informational},
                                           {0x80000102, SyslogSeverity::Warning},
                                           {0xC0000103, SyslogSeverity::Error},
                                           {0xC0000100, SyslogSeverity::Error}}};

std::string HostName() {
    // The zeroed array and the size passed one short keep the last byte zero, so the name is
    // terminated even if it was cut.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "-";
    return name;
}

}  // namespace

// Shortening the name once here keeps the key and the messages in agreement.
TEventLog::TEventLog(std::string_view sourceName, platform::RegistryStore& registry, std::string socketPath)
    : sourceName_(sourceName.substr(0, platform::CharacterOffset(sourceName, kMaxSourceLength))), registry_(registry), socketPath_(std::move(socketPath)) {}

std::string TEventLog::registrationKey() const {
    return "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + sourceName_;
}

bool TEventLog::InstallSource(const std::string& messageFile) {
    const std::string key = registrationKey();
    const auto current = [&](std::string_view name) { return registry_.ReadValue(RegistryRoot::LocalMachine, key, name); };
    const auto ensure = [&](std::string_view name, const RegistryValue& wanted) {
        // A missing value compares as different and is written.
        if (current(name) != wanted) registry_.WriteValue(RegistryRoot::LocalMachine, key, name, wanted);
    };
    const auto messageFileValue = current("EventMessageFile");
    // Any text type counts as read; only a differing text is written again.
    if (!messageFileValue || messageFileValue->type == RegistryValueType::Dword || messageFileValue->text != messageFile)
        registry_.WriteValue(RegistryRoot::LocalMachine, key, "EventMessageFile",
                             {RegistryValueType::ExpandString, messageFile, 0});
    ensure("TypesSupported", {RegistryValueType::Dword, {}, 7});
    ensure("CategoryCount", {RegistryValueType::Dword, {}, 0});
    // No other result exists; false is never returned.
    return true;
}

void TEventLog::WriteEvent(int kind, std::uint16_t category, const std::string& text) {
    // A kind above 4 makes at() throw std::out_of_range, and so does a negative one, which the
    // cast turns into a huge index. Nothing is sent then.
    const EventRow& row = kEvents.at(static_cast<std::size_t>(kind));
    const platform::SyslogEvent event{row.severity, sourceName_, row.identifier, category, text};
    // Time, host name and process id are read anew for each event.
    platform::SendSyslogDatagram(socketPath_, platform::FormatSyslogMessage(event, std::chrono::system_clock::now(),
                                                                             HostName(), static_cast<long>(getpid())));
}

}  // namespace runner
