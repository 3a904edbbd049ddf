#pragma once
// "ZIP" on libzip: the files of each list entry (a file, or a mask with wildcards) go into the
// archive under their names alone: no folder names, no subfolders, no hidden files; entries of
// the same name already in the archive are replaced. Only regular files are read: a pipe,
// socket or device that a mask matches is skipped and reported, never waited on. Deflate at
// level 9; traditional PKWARE encryption when a password is given; dates outside the zip range
// are stored as its nearest end. The archive on disk changes only when every file went in, and
// never when it is read-only or this user may not write it.
#include "runner/zip/zip_skipped.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runner {

using ZipProgress = std::function<void(const std::string& name, std::int64_t size)>;

// Raises EZipError; a mask that matches no file is an error, as is a second file of
// the same name. Returns how many files were skipped.
int PackZip(const std::string& archive, const std::vector<std::string>& masks, const std::string& password,
            const ZipProgress& progress, const ZipSkipped& skipped = {});

}  // namespace runner
