#include "editor/core/deploy_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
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

bool LeadsToOneOf(const std::string& programFolder, const std::string& path, std::initializer_list<const char*> names) {
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const char* program : names) {
        if (SameFile(programFolder + "/" + program, path)) return true;
        // A missing program's place counts too: what is built there is taken for that program later.
        if (name == program && SameFile(FolderOf(path), programFolder)) return true;
    }
    return false;
}

}  // namespace

bool IsEngineStub(const std::string& programFolder, const std::string& path) {
    return LeadsToOneOf(programFolder, path, {kLauncherStub, kRedistStub});
}

bool IsSuiteProgram(const std::string& programFolder, const std::string& path) {
    return LeadsToOneOf(programFolder, path, {kRunner, kEditor, kEncryptionTool});
}

void MarkExecutable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0)
        throw std::runtime_error("Cannot make " + path + " executable: " + std::strerror(errno));
}

}  // namespace editor
