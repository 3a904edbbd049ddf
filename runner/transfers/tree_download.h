#pragma once
// DownloadTree: a remote folder with all its sub-folders into a local folder.
#include <string>

namespace runner {

class FtpSession;

// Copies the files that `mask` selects (empty: every file) of `remoteFolder` and of every
// folder below it into `localFolder`, recreating the folders. With `newOnly` a file is copied
// only when the local copy is missing or shorter. The current remote folder and the process's
// current directory follow the walk and are restored at its end. A folder that cannot be
// entered, made or listed gets a log line and the walk goes on with the next one; the walk
// then ends with LastSuccess false. True when the whole tree was copied; the local folder
// named by the script that cannot be entered raises (LastSuccess false).
bool DownloadTree(FtpSession& session, const std::string& mask, const std::string& remoteFolder,
                  const std::string& localFolder, bool newOnly);

}  // namespace runner
