/*
 * Answers, from a file's mode and an access check by effective ids, whether a rename may replace
 * it and which mode and owner the replacement takes over.
 */
#include "platform/file_protection.h"

#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

bool IsReadOnlyFile(int folder, const std::string& name, unsigned mode) {
    // Both tests are needed: root passes the access check even when the owner's write bit is off.
    return (mode & S_IWUSR) == 0 || faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0;
}

ReplacedFile CheckReplaceable(int folder, const std::string& name) {
    struct stat info{};
    if (fstatat(folder, name.c_str(), &info, 0) != 0) {
        // No error and no mode: the caller's sign that the file is new.
        if (errno == ENOENT) return {};
        return {std::error_code(errno, std::generic_category()), std::nullopt, std::nullopt};
    }
    if (auto kind = RegularFileKind(info.st_mode)) return {kind, std::nullopt, std::nullopt};
    if (IsReadOnlyFile(folder, name, info.st_mode))
        return {std::make_error_code(std::errc::permission_denied), std::nullopt, std::nullopt};
    return {{}, info.st_mode & 0777, FileOwner{info.st_uid, info.st_gid}};
}

std::string PathBehindLinks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

}  // namespace platform
