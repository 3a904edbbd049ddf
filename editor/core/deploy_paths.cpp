#include "editor/core/deploy_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace editor {

bool IsEngineStub(const std::string& programFolder, const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return false;
    for (const std::string& stub : {LauncherStubPath(programFolder), RedistStubPath(programFolder)}) {
        struct stat info {};
        if (::stat(stub.c_str(), &info) == 0 && info.st_dev == target.st_dev && info.st_ino == target.st_ino) return true;
    }
    return false;
}

void MarkExecutable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0)
        throw std::runtime_error("Cannot make " + path + " executable: " + std::strerror(errno));
}

}  // namespace editor
