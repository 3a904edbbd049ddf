#pragma once
// UploadTree: a local folder with all its sub-folders into a remote folder.
#include <string>

namespace runner {

class FtpSession;

// Sends the files that `mask` selects in `localFolder` (a system path) and in every plain
// sub-folder below it into `remoteFolder`, making the remote folders. With `newOnly` a file is
// sent only when the remote copy is missing or shorter. The current remote folder follows the
// walk and is restored at its end. The first file that fails ends the walk; a folder that cannot
// be entered gets a log line and the walk goes on with the next one. LastSuccess is false after
// either; so is the result.
bool UploadTree(FtpSession& session, const std::string& mask, const std::string& localFolder,
                const std::string& remoteFolder, bool newOnly);

}  // namespace runner
