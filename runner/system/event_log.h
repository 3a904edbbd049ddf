#pragma once
// The runner's event log: events of a source named after the script go to the system log as
// syslog datagrams; the source's registration lives in the registry store, where the event
// viewer of the original platform looked for it.
#include "platform/registry_store.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

class TEventLog {
public:
    static constexpr std::size_t kMaxSourceLength = 63;
    // Kinds 0-4 of the event table: success, information, warning, error, error.
    static constexpr int kInformation = 1;
    static constexpr int kWarning = 2;
    static constexpr int kError = 3;

    // Keeps the first 63 characters of the name; a cut never falls inside a UTF-8 letter.
    TEventLog(std::string_view sourceName, platform::RegistryStore& registry, std::string socketPath);

    // Makes sure the source is registered with `messageFile`; raises ERegistryException when
    // the registry store refuses a write.
    bool InstallSource(const std::string& messageFile);
    // One event of the table row `kind`; raises platform::Exception when the system log cannot
    // be reached.
    void WriteEvent(int kind, std::uint16_t category, const std::string& text);

    const std::string& sourceName() const { return sourceName_; }
    // The registration key under HKEY_LOCAL_MACHINE.
    std::string registrationKey() const;

private:
    std::string sourceName_;
    platform::RegistryStore& registry_;
    std::string socketPath_;
};

}  // namespace runner
