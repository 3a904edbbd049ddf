/*
 * Builds a list of candidate paths for an include name, in order of preference, and returns the
 * first that is a regular file. That file's permissions and owners are checked before it is
 * returned, and a file that fails ends the search with an error instead of giving way to the next
 * candidate.
 */
#include "runner/script/include_search.h"

#include "platform/text.h"
#include "runner/script/file_names.h"
#include "runner/script/script_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace runner {

namespace {

// stat follows links, so a link to a regular file counts; a folder, a device or a failing stat
// does not.
bool IsRegularFile(const std::string& systemPath) {
    struct stat info{};
    return stat(systemPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& systemPath) {
    const std::size_t slash = systemPath.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/x" the slash is at 0, and cutting there would leave an empty path instead of the root.
    return slash == 0 ? "/" : systemPath.substr(0, slash);
}

bool OwnedByUserOrRoot(const struct stat& info) { return info.st_uid == geteuid() || info.st_uid == 0; }

void CheckNotPlanted(const std::string& path) {
    struct stat file{}, link{}, folder{};
    // stat describes the file a link leads to, lstat the entry itself; both are needed, as another
    // user's link may lead to a file of root.
    if (stat(path.c_str(), &file) != 0 || lstat(path.c_str(), &link) != 0) return;
    if (file.st_mode & S_IWOTH)
        throw ScriptError("Include file \"" + path + "\" not used: every user may change it");
    // In a folder such as /tmp, the entry (a link too) and the file must be the user's or root's.
    const bool own = OwnedByUserOrRoot(file) && OwnedByUserOrRoot(link);
    if (!own && stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_IWOTH))
        throw ScriptError("Include file \"" + path + "\" not used: it belongs to another user, in a folder every user may write to");
}

bool ScriptExtensionNamesFtp(const std::string& scriptPath) {
    const std::string name = ExtractSystemFileName(scriptPath);
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && platform::LowerCase(name.substr(dot)).find("ftp") != std::string::npos;
}

}  // namespace

std::optional<std::string> FindIncludeFile(const std::string& name, const IncludeSearch& search, bool atRunTime) {
    std::vector<std::string> candidates;  // paths as the file system takes them
    if (std::any_of(name.begin(), name.end(), IsPathSeparator)) {
        candidates.push_back(ToSystemPath(name));
    } else {
        candidates.push_back(search.programFolder + "/" + name);
        candidates.push_back(search.programFolder + "/Scripts/" + name);
        if (atRunTime && search.parameterCount >= 1 && ScriptExtensionNamesFtp(search.scriptPath)) {
            const std::string& script = search.scriptPath;
            // Cutting the name off keeps the trailing "/": "jobs/a.ftp" leaves "jobs/", and a bare
            // script name leaves nothing, which means the current folder.
            candidates.push_back(script.substr(0, script.size() - ExtractSystemFileName(script).size()) + name);
        }
        candidates.push_back(name);
    }
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || !IsRegularFile(candidate)) continue;
        CheckNotPlanted(candidate);
        return candidate;
    }
    return std::nullopt;
}

}  // namespace runner
