/*
 * Keeps the values of each root in a text file and makes a change by reading, editing and
 * replacing that whole file. Reading calls go through Load, which takes no lock; changing calls
 * hand a callback to Update, which locks, loads, runs it and saves. Nothing is cached between
 * calls, so a call sees what other programs have saved before it. Roots have separate files and
 * locks, so a writer of one does not hold up a writer of another.
 */
#include "platform/registry_store.h"

#include "platform/cancel_signals.h"
#include "platform/file_descriptor.h"
#include "platform/file_replace.h"
#include "platform/home_folder.h"
#include "platform/regular_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

namespace fs = std::filesystem;

// In the order of RegistryRoot, whose number is the index here. The names also form the file
// names, so changing one would make the store look for a different file.
constexpr std::array<std::string_view, 6> kRootNames{"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                     "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                                     "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

ERegistryException SystemFailure(const std::string& what, const fs::path& path) {
    // Copied first, because building the strings below may change errno.
    const int code = errno;
    return ERegistryException(what + " " + path.string() + ": " + std::strerror(code));
}

// Gives an empty string for an unset variable, so callers treat unset and empty alike; building a
// string from the null pointer would be undefined.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Waits for the root's lock while it is held by another program: up to kRegistryLockWait, and
// never past a cancel signal.
void LockRoot(int lock, const fs::path& lockPath) {
    using namespace std::chrono;
    // A steady clock, so setting the system time neither shortens nor stretches the wait.
    const steady_clock::time_point deadline = steady_clock::now() + kRegistryLockWait;
    for (;;) {
        // LOCK_NB makes this a single try that returns at once. A blocking flock would watch
        // neither the deadline nor the cancel signal.
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw SystemFailure("Cannot lock", lockPath);
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0)
            throw ERegistryRefused("The registry lock " + lockPath.string() + " was not given within " +
                                   std::to_string(kRegistryLockWait.count()) + " s: another program holds it");
        pollfd cancel{CancelSignalFd(), POLLIN, 0};
        // This poll is also the pause between tries: at most 50 ms, or less when the deadline is
        // nearer, so 20 ms left means a wait of 20 ms. When it times out or is interrupted, the
        // loop just tries the lock again.
        if (poll(&cancel, 1, static_cast<int>(std::min<milliseconds::rep>(left.count(), 50))) > 0 &&
            cancel.revents != 0)
            throw ERegistryRefused("Waiting for the registry lock " + lockPath.string() + ": Cancelled");
    }
}

void ReplaceFile(const fs::path& path, std::string_view bytes) {
    if (auto error = ReplaceFileContents(path.string(), bytes, 0600))
        throw ERegistryException("Cannot replace " + path.string() + ": " + error.message());
}

}  // namespace

std::string_view RegistryRootName(RegistryRoot root) { return kRootNames.at(static_cast<std::size_t>(root)); }

// A relative folder would follow the current folder, which scripts change: values written
// before a LOCAL-CD would not be found after it.
fs::path RegistryStore::DefaultFolder() {
    if (std::string folder = EnvironmentValue("HALCREST_REGISTRY_DIR"); !folder.empty()) {
        if (folder.front() != '/') throw ERegistryException("HALCREST_REGISTRY_DIR is not an absolute path: " + folder);
        return folder;
    }
    if (std::string config = EnvironmentValue("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/')
        return fs::path(config) / "halcrest" / "registry";
    const std::string home = AccountHome();
    if (home.empty())
        throw ERegistryException("No folder for the registry: HOME is not an absolute path and the password "
                                 "database gives no home for user " + std::to_string(geteuid()));
    return fs::path(home) / ".config" / "halcrest" / "registry";
}

// Only stores the path. The folder is not looked at or created until a call needs it, and only
// Update creates it.
RegistryStore::RegistryStore(fs::path folder) : folder_(std::move(folder)) {}

RegistryKeys RegistryStore::Load(RegistryRoot root) const {
    const fs::path path = folder_ / (std::string(RegistryRootName(root)) + ".txt");
    struct stat info{};
    std::error_code error;
    const int fd = OpenRegularFile(AT_FDCWD, path.c_str(), O_NOFOLLOW, info, error);
    if (fd < 0) {
        // A root that was never written has no file yet and reads as a root without keys; reading
        // creates nothing.
        if (error == std::errc::no_such_file_or_directory) return {};
        const std::string text = "Cannot open the registry file " + path.string() + ": " + FileErrorReason(error);
        // This error stands for a pipe, device or socket in the file's place. A folder there, or a
        // link, which O_NOFOLLOW rejects, raises the plain ERegistryException instead.
        if (error == std::errc::not_supported) throw ERegistryRefused(text);
        throw ERegistryException(text);
    }
    FileDescriptor file(fd);
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw SystemFailure("Cannot read the registry file", path);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    try {
        return RegistryKeys::Parse(text);
    } catch (const ERegistryException& error) {
        // Parse knows only the line number, so the path is put in front here.
        throw ERegistryException(path.string() + ": " + error.what());
    }
}

void RegistryStore::Update(RegistryRoot root, const std::function<bool(RegistryKeys&)>& change) {
    const std::string rootName(RegistryRootName(root));
    std::error_code error;
    // create_directories returns true only when it made the folder, so the mode of a folder that
    // already existed is left as its owner set it.
    if (fs::create_directories(folder_, error)) static_cast<void>(chmod(folder_.c_str(), 0700));
    if (error) throw ERegistryException("Cannot create the registry folder " + folder_.string() + ": " + error.message());

    // The lock needs a file of its own: the data file is replaced by a rename, and a lock on the
    // old one would not stop a program that opens the new one. The lock file stays after the call,
    // since removing it could let two programs lock different files of the same name.
    const fs::path lockPath = folder_ / (rootName + ".lock");
    // O_CLOEXEC matters for the lock too: a program started meanwhile would inherit the descriptor
    // and could hold the lock after this call is over.
    FileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    if (lock.get() < 0) throw SystemFailure("Cannot open the registry lock", lockPath);
    LockRoot(lock.get(), lockPath);

    // Loaded under the lock. If two writers both loaded before locking, the later save would drop
    // the value of the earlier one. A file that does not parse throws here, before anything is
    // replaced.
    RegistryKeys keys = Load(root);
    if (change(keys)) ReplaceFile(folder_ / (rootName + ".txt"), keys.Format(rootName));
}

bool RegistryStore::KeyExists(RegistryRoot root, std::string_view key) const { return Load(root).find(key) != nullptr; }

void RegistryStore::CreateKey(RegistryRoot root, std::string_view key) {
    Update(root, [&](RegistryKeys& keys) {
        // Returning false for a key that exists leaves the file unwritten.
        if (keys.find(key)) return false;
        keys.findOrAdd(key);
        return true;
    });
}

std::optional<RegistryValue> RegistryStore::ReadValue(RegistryRoot root, std::string_view key,
                                                      std::string_view name) const {
    // Must stay a named local, because `found` points into it.
    const RegistryKeys keys = Load(root);
    const RegistryKey* found = keys.find(key);
    if (!found) return std::nullopt;
    return RegistryKeys::ValueOf(*found, name);
}

void RegistryStore::WriteValue(RegistryRoot root, std::string_view key, std::string_view name,
                               const RegistryValue& value) {
    Update(root, [&](RegistryKeys& keys) {
        RegistryKeys::SetValue(keys.findOrAdd(key), name, value);
        return true;
    });
}

}  // namespace platform
