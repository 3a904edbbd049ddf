/*
 * Finds the running executable's folder through the /proc/self/exe link, else the working
 * directory, or "." when getcwd fails too.
 */
#include "platform/program_folder.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace platform {

std::string ProgramFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return CurrentDirectory();
    return exe.parent_path().string();
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return ".";
    return buffer;
}

}  // namespace platform
