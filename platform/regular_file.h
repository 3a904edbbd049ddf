#pragma once
// Opening a file to read it whole, never waiting: a named pipe without a writer, a device or a
// terminal would hold the caller, so only a regular file is taken.
#include <sys/stat.h>

#include <system_error>

namespace platform {

// Opens `path` (relative to the folder `folder`, or AT_FDCWD) read only, with `extraFlags`
// added, and fills `info`. The descriptor, or -1 with `error` set: a folder gives
// errc::is_a_directory, anything else that is no regular file errc::not_supported.
int OpenRegularFile(int folder, const char* path, int extraFlags, struct stat& info, std::error_code& error);

}  // namespace platform
