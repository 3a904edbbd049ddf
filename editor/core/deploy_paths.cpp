#include "editor/core/deploy_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace editor {

void MarkExecutable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2)) != 0)
        throw std::runtime_error("Cannot make " + path + " executable: " + std::strerror(errno));
}

}  // namespace editor
