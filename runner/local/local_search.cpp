/*
 * Finds the entries of one folder that match a name pattern and describes them from their stat
 * data. A mask is split by VisitLocalEntries, while a folder already in system form goes straight
 * to VisitFolderEntries; that walk hands matches to a callback, which can end it by returning
 * false. The collecting searches sort afterwards, because readdir promises no order, and the quiet
 * ones turn a std::system_error into an empty result.
 */
#include "runner/local/local_search.h"

#include "ftpclient/listing/wildcard.h"
#include "platform/text.h"
#include "runner/script/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>

namespace runner {

namespace {

// `at` is the entry's path relative to `folder`, `path` the one it is known by.
std::optional<LocalEntry> Describe(int folder, const std::string& at, std::string name, std::string path) {
    struct stat info{};
    // Following the link first makes a link to a folder count as a folder. A dangling link falls
    // back to its own data and is still listed; an entry that has vanished since the listing gives
    // nothing.
    if (fstatat(folder, at.c_str(), &info, 0) != 0 && fstatat(folder, at.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return LocalEntry{std::move(name), std::move(path), S_ISDIR(info.st_mode), static_cast<std::int64_t>(info.st_size),
                      info.st_mtime};
}

std::vector<LocalEntry> SortedByName(std::vector<LocalEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const LocalEntry& a, const LocalEntry& b) {
        // Names equal in upper case are told apart by their bytes, so the order is total: "a"
        // sorts before "B", and "A" before "a".
        const std::string upperA = platform::UpperCase(a.name), upperB = platform::UpperCase(b.name);
        return upperA != upperB ? upperA < upperB : a.name < b.name;
    });
    return entries;
}

// Calls `found` for each entry of the folder that matches the pattern, until it returns false.
// `shownFolder` names the folder in an error.
template <typename Found>
void VisitFolderEntries(const std::string& systemFolder, std::string_view pattern, std::string_view shownFolder,
                        Found found) {
    if (pattern.empty()) return;
    // A plain name is looked up directly, so it is found even in a folder that may be entered but
    // not listed.
    if (!HasWildcard(pattern)) {
        std::string path = JoinSystemPath(systemFolder, pattern);
        if (auto entry = Describe(AT_FDCWD, path, std::string(pattern), path)) found(std::move(*entry));
        return;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(systemFolder.empty() ? "." : systemFolder.c_str()), closedir);
    if (!dir) {
        // A missing folder, or a file in its place, simply has no matches; other failures, such as
        // a denied permission, are raised.
        if (errno == ENOENT || errno == ENOTDIR) return;
        throw std::system_error(errno, std::generic_category(), shownFolder.empty() ? "." : std::string(shownFolder));
    }
    while (const dirent* listed = readdir(dir.get())) {
        const std::string name = listed->d_name;
        if (!MatchesLocalPattern(name, pattern)) continue;
        // Looking the name up relative to the open folder keeps the result tied to the folder
        // being listed, even if its path changes meanwhile.
        if (auto entry = Describe(dirfd(dir.get()), name, name, JoinSystemPath(systemFolder, name));
            entry && !found(std::move(*entry)))
            return;
    }
}

template <typename Found>
void VisitLocalEntries(std::string_view mask, Found found) {
    const std::string folder = MaskFolder(mask);
    // The folder is passed twice: in system form to open it, and as written for the error text.
    VisitFolderEntries(ToSystemPath(folder), ExtractFileName(mask), folder, found);
}

}  // namespace

bool HasWildcard(std::string_view mask) { return mask.find_first_of("*?") != std::string_view::npos; }

bool IsLocalFolder(std::string_view path) {
    struct stat info{};
    return stat(ToSystemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MatchesLocalPattern(std::string_view name, std::string_view pattern) {
    if (ftpclient::MatchesWildcard(name, pattern)) return true;
    // Dropping the ".*" lets a name without a dot match: "readme" fails "*.*" but matches the
    // remaining "*".
    return pattern.ends_with(".*") && ftpclient::MatchesWildcard(name, pattern.substr(0, pattern.size() - 2));
}

std::string MaskFolder(std::string_view mask) {
    std::string folder = ExtractFilePath(mask);
    // Cuts the separator that ends the folder part, so "a/b.txt" gives "a"; a single character is
    // the root itself and must stay.
    if (folder.size() > 1) folder.pop_back();
    return folder;
}

std::string JoinLocalPath(std::string_view folder, std::string_view name) {
    if (folder.empty() || IsPathSeparator(folder.back())) return std::string(folder) + std::string(name);
    return std::string(folder) + "/" + std::string(name);
}

std::vector<LocalEntry> FindLocalEntries(std::string_view mask) {
    std::vector<LocalEntry> entries;
    VisitLocalEntries(mask, [&entries](LocalEntry entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    return SortedByName(std::move(entries));
}

std::vector<LocalEntry> FindLocalEntriesQuietly(std::string_view mask) {
    try {
        return FindLocalEntries(mask);
    } catch (const std::system_error&) {
        return {};
    }
}

std::vector<LocalEntry> FindFolderEntriesQuietly(const std::string& systemFolder, std::string_view pattern) {
    std::vector<LocalEntry> entries;
    try {
        VisitFolderEntries(systemFolder, pattern, systemFolder, [&entries](LocalEntry entry) {
            entries.push_back(std::move(entry));
            return true;
        });
    } catch (const std::system_error&) {
        return {};
    }
    return SortedByName(std::move(entries));
}

bool AnyLocalEntry(std::string_view mask) {
    bool any = false;
    try {
        VisitLocalEntries(mask, [&any](const LocalEntry&) {
            any = true;
            // False ends the walk, so a large folder is not read further once a match is known.
            return false;
        });
    } catch (const std::system_error&) {
    }
    return any;
}

}  // namespace runner
