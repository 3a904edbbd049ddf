#pragma once
// Local paths and files: qualified names, the exists and read-only tests, the size.
#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

// A name without any separator gets the local folder and "/" in front (no "/" after an empty
// folder or one that ends in a separator); any other name comes back trimmed, unchanged.
std::string QualifyLocalPath(std::string_view name, std::string_view localDirectory);

// The file-exists test: the first entry that the search finds for the path or mask is no folder.
bool IsExistingLocalFile(std::string_view path);

// A read-only file has no write permission bit at all, or is not writable for this process.
bool IsReadOnlyLocalFile(const std::string& systemPath, unsigned mode);

// The size of a file; -1 when there is none. A file that is read-only or cannot be read raises
// ScriptError, as the platform's read-and-write open would; nothing is opened to measure it.
std::int64_t LocalFileSize(std::string_view path);
// The same for a path as the file system takes it (a file a search found); `shown` names it.
std::int64_t FoundFileSize(const std::string& systemPath, std::string_view shown);

}  // namespace runner
