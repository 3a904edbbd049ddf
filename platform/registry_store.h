#pragma once
// The registry on Linux: one text file per root key in a folder of the user's own (mode 0700,
// files 0600). File names come from the root alone; key names are data inside the files. An
// update holds an flock on the root's lock file, writes a temporary file and renames it over
// the old one, so concurrent writers never lose each other's values and readers always see a
// whole file. No call waits long: a lock that another program holds for kRegistryLockWait, or a
// cancel signal while it is waited for, fails the call, and a root's file that is no regular
// file (a named pipe put in its place) is refused at once.
#include "platform/registry_file.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The store was found but refused the call: its lock was not given, or a file of it is no regular file.
class ERegistryRefused : public ERegistryException {
public:
    using ERegistryException::ERegistryException;
};

inline constexpr std::chrono::seconds kRegistryLockWait{5};

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig, DynData };

std::string_view RegistryRootName(RegistryRoot root);

class RegistryStore {
public:
    // $HALCREST_REGISTRY_DIR, else $XDG_CONFIG_HOME/halcrest/registry, else
    // <account home>/.config/halcrest/registry (platform/home_folder.h). A relative
    // XDG_CONFIG_HOME counts as unset; a relative HALCREST_REGISTRY_DIR, or no absolute home,
    // raises ERegistryException.
    static std::filesystem::path DefaultFolder();
    explicit RegistryStore(std::filesystem::path folder = DefaultFolder());

    // Every call raises ERegistryException when the store cannot be read or written,
    // ERegistryRefused when it refused the call.
    [[nodiscard]] bool KeyExists(RegistryRoot root, std::string_view key) const;
    // Creates the key, empty, when it is missing.
    void CreateKey(RegistryRoot root, std::string_view key);
    // nullopt for a missing key or value.
    [[nodiscard]] std::optional<RegistryValue> ReadValue(RegistryRoot root, std::string_view key,
                                                         std::string_view name) const;
    // Creates the key when it is missing.
    void WriteValue(RegistryRoot root, std::string_view key, std::string_view name, const RegistryValue& value);

    const std::filesystem::path& folder() const { return folder_; }

private:
    RegistryKeys Load(RegistryRoot root) const;
    // Runs `change` on the root's keys under the lock and saves them when it returns true.
    void Update(RegistryRoot root, const std::function<bool(RegistryKeys&)>& change);

    std::filesystem::path folder_;
};

}  // namespace platform
