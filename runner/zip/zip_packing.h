#pragma once
// "ZIP" on libzip: the files of each list entry (a file, or a mask with wildcards) go into the
// archive under their names alone: no folder names, no subfolders, no hidden files; entries of
// the same name already in the archive are replaced. Deflate at level 9; traditional PKWARE
// encryption when a password is given. The archive on disk changes only when every file went in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runner {

using ZipProgress = std::function<void(const std::string& name, std::int64_t size)>;

// Raises EZipError; a mask that matches no file is an error, as is a second file of
// the same name.
void PackZip(const std::string& archive, const std::vector<std::string>& masks, const std::string& password,
             const ZipProgress& progress);

}  // namespace runner
