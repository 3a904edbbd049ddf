#include "editor/core/deploy_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace editor {

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool IsEngineStub(const std::string& programFolder, const std::string& path) {
    for (const std::string& stub : {LauncherStubPath(programFolder), RedistStubPath(programFolder)}) {
        if (SameFile(stub, path)) return true;
        // A missing stub's place counts too: what is built there is taken for the stub later.
        if (path.substr(path.rfind('/') + 1) == stub.substr(stub.rfind('/') + 1) &&
            SameFile(FolderOf(path), programFolder))
            return true;
    }
    return false;
}

void MarkExecutable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0)
        throw std::runtime_error("Cannot make " + path + " executable: " + std::strerror(errno));
}

}  // namespace editor
