/*
 * Finds the home folder from the environment first and asks the password database only when HOME
 * is unset, empty or relative.
 */
#include "platform/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string PasswordDatabaseHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit: the buffer doubles, say from 16384, until it reaches 1
    // MiB. An unknown user may give no error and leave found null.
    while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1U << 20))
        buffer.resize(buffer.size() * 2);
    if (error || !found || !IsAbsolute(found->pw_dir)) return {};
    return found->pw_dir;
}

}  // namespace

std::string AccountHome() {
    if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return home;
    return PasswordDatabaseHome();
}

}  // namespace platform
