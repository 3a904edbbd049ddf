#pragma once
// The local file search of the script commands. A mask is a folder part and a name pattern:
// "*" stands for any run of characters, "?" for one; a pattern ending in ".*" also matches
// names without that dot, so "*.*" matches every name, "." and ".." included. Names compare
// case-sensitively, as the file system stores them. Entries come in name order (upper case
// first, then bytes), as NTFS returns them, so every search gives the same order.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct LocalEntry {
    std::string name;
    // Where the file system finds it: the searched folder, then the name as stored, so a "\"
    // in the name stays part of it. Use this path, never the name joined to the mask again.
    std::string path;
    bool folder = false;  // a folder, or a link to one
    std::int64_t size = 0;
    std::time_t modified = 0;
    // Hidden entries: names starting with "." (there are no system or volume entries).
    bool hidden() const { return !name.empty() && name.front() == '.'; }
};

bool HasWildcard(std::string_view mask);
// An existing folder, or a link to one.
bool IsLocalFolder(std::string_view path);
bool MatchesLocalPattern(std::string_view name, std::string_view pattern);

// The folder part of a mask or path as written: the text before its last separator, or the
// root separator itself; empty without a separator.
std::string MaskFolder(std::string_view mask);
// `folder` + one separator + `name`; no separator after an empty folder or one ending in one.
std::string JoinLocalPath(std::string_view folder, std::string_view name);

// The entries that match the mask, a path as a script writes it. A missing folder finds
// nothing; a folder that exists but cannot be read raises std::system_error.
std::vector<LocalEntry> FindLocalEntries(std::string_view mask);
// The same, finding nothing in a folder that cannot be read.
std::vector<LocalEntry> FindLocalEntriesQuietly(std::string_view mask);
// The entries that match `pattern` (no folder part) in a folder that is a path as the file
// system takes it, such as one a walk found; nothing in a folder that cannot be read.
std::vector<LocalEntry> FindFolderEntriesQuietly(const std::string& systemFolder, std::string_view pattern);
// Is there any entry at all for the mask? Stops at the first one; an unreadable folder has none.
bool AnyLocalEntry(std::string_view mask);

}  // namespace runner
