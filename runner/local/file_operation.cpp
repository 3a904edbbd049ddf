/*
 * Turns one copy or rename order into pairs of source and target and carries them out one by one.
 * PlanItems finds the sources and settles the target names, making missing target folders where
 * allowed; RunFileOperation then performs the items in order and stops at the first failure, while
 * items done before it stay done. Under NameCollision::Fail a taken name refuses the whole set
 * beforehand; under NewName numbered names are tried.
 */
#include "runner/local/file_operation.h"

#include "platform/fields.h"
#include "runner/local/file_copy.h"
#include "runner/local/local_search.h"
#include "runner/script/file_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <system_error>
#include <variant>
#include <vector>

namespace runner {

namespace {

constexpr int kMaxCollisionNumber = 9999;

struct Item {
    std::string source;  // system paths
    std::string target;
    bool folder = false;
};

// Looks at the entry itself, so a link that leads nowhere counts as a taken name too.
bool EntryExists(const std::string& systemPath) {
    struct stat info{};
    return lstat(systemPath.c_str(), &info) == 0;
}

std::error_code Failure(std::errc reason) { return std::make_error_code(reason); }

// Makes each missing folder on the way: "/a/b" gives "/a" and then "/a/b". Starting at 1 skips the
// empty part before a leading slash.
std::error_code MakeFolders(const std::string& systemPath) {
    for (std::size_t end = 1; end <= systemPath.size(); ++end) {
        if (end < systemPath.size() && systemPath[end] != '/') continue;
        const std::string part = systemPath.substr(0, end);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    }
    // EEXIST was let pass above and may have come from a file of that name.
    return IsLocalFolder(systemPath) ? std::error_code() : Failure(std::errc::not_a_directory);
}

// An empty folder part is the current folder.
std::error_code FolderReady(const std::string& systemPath, bool makeFolders) {
    if (systemPath.empty() || IsLocalFolder(systemPath)) return {};
    if (!makeFolders)
        return Failure(EntryExists(systemPath) ? std::errc::not_a_directory : std::errc::no_such_file_or_directory);
    return MakeFolders(systemPath);
}

// A lone "/" stays, as an empty path would mean the current folder instead of the root.
std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
    return path;
}

// "name (n).ext"; folders and names that start with their only dot keep the whole name.
std::string NumberedName(const std::string& systemPath, int n, bool folder) {
    const std::string name = ExtractSystemFileName(systemPath);
    const std::string folderPart = systemPath.substr(0, systemPath.size() - name.size());
    // With number 2, the file "a.tar.gz" becomes "a.tar (2).gz" and ".profile" becomes ".profile
    // (2)".
    const std::size_t dot = folder ? std::string::npos : name.rfind('.');
    const std::string number = " (" + std::to_string(n) + ")";
    if (dot == std::string::npos || dot == 0) return folderPart + name + number;
    return folderPart + name.substr(0, dot) + number + name.substr(dot);
}

struct Source {
    std::string path;
    std::string name;
    bool folder;
};

// A path that is a folder is itself the one source; anything else is searched for, and isSet tells
// the caller so. A search that finds a single file is therefore still a set.
std::vector<Source> FindSources(const FileOperation& operation, bool& isSet) {
    const std::string from = WithoutTrailingSeparators(operation.from);
    isSet = !IsLocalFolder(ToSystemPath(from));
    if (!isSet) return {{ToSystemPath(from), ExtractFileName(from), true}};
    std::vector<Source> sources;
    for (const LocalEntry& entry : FindLocalEntries(from)) {
        // filesOnly leaves out folders the search finds, but not a folder named outright, which
        // returned above.
        if (entry.name == "." || entry.name == ".." || (entry.folder && operation.filesOnly)) continue;
        sources.push_back({entry.path, entry.name, entry.folder});
    }
    return sources;
}

// The items to do, or why there are none. No two items of a set go to one name: the later one
// stays and is told of.
std::variant<std::vector<Item>, std::error_code> PlanItems(const FileOperation& operation, bool& sharedTarget) {
    bool isSet = false;
    const std::vector<Source> sources = FindSources(operation, isSet);
    // Checked before a target folder is made, so an operation without sources leaves no new
    // folders behind.
    if (sources.empty()) return Failure(std::errc::no_such_file_or_directory);

    const std::string to = WithoutTrailingSeparators(ToSystemPath(operation.to));
    const std::string targetName = ExtractFileName(to);
    std::vector<Item> items;
    if (HasWildcard(targetName)) {
        const std::string folder = MaskFolder(to);
        if (auto error = FolderReady(folder, operation.makeFolders)) return error;
        std::set<std::string> targets;
        for (const Source& source : sources) {
            const std::string name = platform::RenameByMask(source.name, targetName, '*');
            // One unusable name refuses the whole operation while no item has been done yet.
            if (name.empty() || name == "." || name == "..") return Failure(std::errc::invalid_argument);
            std::string target = JoinSystemPath(folder, name);
            if (!targets.insert(target).second) {
                // The flag makes the operation end in file_exists even when the remaining items
                // all succeed.
                sharedTarget = true;
                if (operation.sharedTarget) operation.sharedTarget(source.name, target);
                continue;
            }
            items.push_back({source.path, std::move(target), source.folder});
        }
        return items;
    }
    // A single folder takes the target as its new name unless a folder is already there: "/a/src"
    // to "/b/new" becomes "/b/new" or, when that folder exists, "/b/new/src".
    if (!isSet && !IsLocalFolder(to)) {
        if (auto error = FolderReady(MaskFolder(to), operation.makeFolders)) return error;
        return std::vector<Item>{{sources.front().path, to, true}};
    }
    if (auto error = FolderReady(to, operation.makeFolders)) return error;
    for (const Source& source : sources) items.push_back({source.path, JoinSystemPath(to, source.name), source.folder});
    return items;
}

// Looks at the whole set before the first item is done, so a taken name does not leave it half
// finished. Two items with one target count as taken as well.
bool AnyTargetTaken(const std::vector<Item>& items) {
    std::set<std::string> targets;
    for (const Item& item : items)
        if (EntryExists(item.target) || !targets.insert(item.target).second) return true;
    return false;
}

// The three calls fail with file_exists on a taken name, which PerformItem relies on for its
// retries.
std::error_code Perform(FileOperationKind kind, const Item& item, const std::string& target) {
    if (kind == FileOperationKind::Rename) return RenameNew(item.source, target);
    return item.folder ? CopyFolderNew(item.source, target) : CopyFileNew(item.source, target);
}

std::error_code PerformItem(const FileOperation& operation, const Item& item) {
    std::error_code error = Perform(operation.kind, item, item.target);
    // Names are tried by doing, not by looking first, so one taken in the meantime just leads to
    // the next number. The plain name is followed by (2) up to (9999); if those are taken too,
    // file_exists is the result.
    for (int n = 2; error == std::errc::file_exists && operation.collision == NameCollision::NewName &&
                    n <= kMaxCollisionNumber;
         ++n)
        error = Perform(operation.kind, item, NumberedName(item.target, n, item.folder));
    return error;
}

}  // namespace

std::error_code RunFileOperation(const FileOperation& operation) {
    try {
        bool sharedTarget = false;
        auto plan = PlanItems(operation, sharedTarget);
        if (auto* error = std::get_if<std::error_code>(&plan)) return *error;
        const auto& items = std::get<std::vector<Item>>(plan);
        if (operation.collision == NameCollision::Fail && AnyTargetTaken(items)) return Failure(std::errc::file_exists);
        for (const Item& item : items)
            if (auto error = PerformItem(operation, item)) return error;
        return sharedTarget ? Failure(std::errc::file_exists) : std::error_code{};
    } catch (const std::system_error& error) {
        return error.code();
    }
}

}  // namespace runner
