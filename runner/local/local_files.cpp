/*
 * Completes local names and answers questions about files without opening them. The exists test
 * goes through the local search and so takes masks; the size goes from LocalFileSize to
 * FoundFileSize, which also applies the read-only test.
 */
#include "runner/local/local_files.h"

#include "platform/file_protection.h"
#include "platform/text.h"
#include "runner/local/local_search.h"
#include "runner/script/file_names.h"
#include "runner/script/script_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace runner {

std::string QualifyLocalPath(std::string_view name, std::string_view localDirectory) {
    std::string trimmed = platform::Trim(name);
    if (std::any_of(trimmed.begin(), trimmed.end(), IsPathSeparator)) return trimmed;
    return JoinLocalPath(localDirectory, trimmed);
}

bool IsExistingLocalFile(std::string_view path) {
    const auto entries = FindLocalEntriesQuietly(path);
    // Only the first entry in name order counts, so a mask whose first match is a folder gives
    // false even when files follow.
    return !entries.empty() && !entries.front().folder;
}

bool IsReadOnlyLocalFile(const std::string& systemPath, unsigned mode) {
    return platform::IsReadOnlyFile(AT_FDCWD, systemPath, mode);
}

std::int64_t LocalFileSize(std::string_view path) { return FoundFileSize(ToSystemPath(path), path); }

std::int64_t FoundFileSize(const std::string& systemPath, std::string_view shown) {
    struct stat info{};
    // A folder, pipe or device gives -1 just as a missing file does.
    if (stat(systemPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    if (IsReadOnlyLocalFile(systemPath, info.st_mode) || faccessat(AT_FDCWD, systemPath.c_str(), R_OK, AT_EACCESS) != 0)
        throw ScriptError("Cannot open file \"" + std::string(shown) + "\" for reading and writing: Permission denied");
    return info.st_size;
}

}  // namespace runner
