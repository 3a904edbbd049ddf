// Any text either parses as a registry file or raises ERegistryException; what parses formats
// to a text that parses to the same keys again.
#include "platform/registry_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string formatted = platform::RegistryKeys::Parse(text).Format("HKEY_CURRENT_USER");
        if (platform::RegistryKeys::Parse(formatted).Format("HKEY_CURRENT_USER") != formatted) std::abort();
    } catch (const platform::ERegistryException&) {
    }
    return 0;
}
