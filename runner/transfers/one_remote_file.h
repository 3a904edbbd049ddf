#pragma once
// Whether the two ends of a server-to-server copy are one file, told from the script's own
// texts before anything is sent: the copy would then empty the file it is to read.
#include <string>

namespace runner {

struct CopyEnd {
    std::string host;
    std::string port;    // a number, "ftp" or empty (the FTP port)
    std::string folder;  // the folder the copy changes to; empty = the login folder
    std::string name;    // the file, relative to the folder unless it starts with "/"
};

// One host name (in any letter case), one port and one path. A folder that is not absolute,
// and a port given by another service name, tell nothing here.
[[nodiscard]] bool NamesOneRemoteFile(const CopyEnd& source, const CopyEnd& destination);

}  // namespace runner
