#pragma once
// "Remote.dir": the raw lines of the last listing, CR LF after each.
#include <string>
#include <vector>

namespace ftpclient {

inline constexpr const char* kRemoteDirFileName = "Remote.dir";

// Writes folder/Remote.dir through a temporary file of its own and a rename, so a reader
// never sees a half-written file and two runs never mix their lines.
// Throws std::system_error when the file cannot be written.
void SaveRemoteDir(const std::string& folder, const std::vector<std::string>& rawListing);

}  // namespace ftpclient
