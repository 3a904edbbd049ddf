#pragma once
// A file written under a temporary name beside the one it will become, so that a rename puts it
// in place whole. The temporary name is the file's own, hidden, with a random ending; a long name
// is shortened, never inside a character, so that the temporary name stays within the file
// system's name limit: whatever name a file has, it can be written.
#include <string>

namespace platform {

// Creates the temporary file beside `path` (mode 0600, close-on-exec) and returns its
// descriptor, with `temporary` set to its path; -1 with errno set when it cannot be made.
int CreateTemporaryBeside(const std::string& path, std::string& temporary);

}  // namespace platform
