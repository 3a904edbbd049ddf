#pragma once
// The text form of one root key of the registry store:
//   ; Halcrest registry: HKEY_CURRENT_USER
//   [Software\\Acme\\Tool]
//   "Name"=sz:"text"
//   "Path"=expand_sz:"%HOME%/bin"
//   "Count"=dword:00000007
// Key paths, value names and texts are quoted with backslash escapes ("\\", "\"", "\xHH" for
// control bytes), so no byte of a name can break a line. Names compare without letter case
// (platform/letter_case.h): a file that holds one key in two spellings reads as one key, a later
// section's value replacing one of the same name.
#include "platform/exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum class RegistryValueType { String, ExpandString, Dword };

struct RegistryValue {
    RegistryValueType type = RegistryValueType::String;
    std::string text;          // String and ExpandString
    std::uint32_t number = 0;  // Dword
    bool operator==(const RegistryValue&) const = default;
};

struct RegistryKey {
    std::string path;  // normalised: no empty parts, single backslashes
    std::vector<std::pair<std::string, RegistryValue>> values;
};

class RegistryKeys {
public:
    // Raises ERegistryException naming the line that does not parse.
    static RegistryKeys Parse(std::string_view text);
    std::string Format(std::string_view rootName) const;

    const RegistryKey* find(std::string_view path) const;
    RegistryKey& findOrAdd(std::string_view path);
    static std::optional<RegistryValue> ValueOf(const RegistryKey& key, std::string_view name);
    static void SetValue(RegistryKey& key, std::string_view name, const RegistryValue& value);

private:
    std::vector<RegistryKey> keys_;
};

// Leading, trailing and doubled backslashes dropped: the registry ignores empty parts of a path.
std::string NormaliseKeyPath(std::string_view path);

}  // namespace platform
