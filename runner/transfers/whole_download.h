#pragma once
// Downloads that never leave a part under their target's name, for the commands that take a
// file under that name for a finished one: the data goes into a hidden file beside the target
// (never through a link), which gets the target's name only once the download is whole. A failed
// download removes it and leaves the target as it was; a killed one leaves only the hidden file.
#include <functional>
#include <string>

namespace runner {

class FtpSession;

// Over the target, if one is there: a regular file that this user may write, whose permission
// bits the new file keeps. A link, folder, other special file or read-only file there fails the
// download before anything is fetched.
void DownloadReplacing(FtpSession& session, const std::string& remote, const std::string& target);

// Only while no entry has the target's name: false when one took it during the download, which
// is then dropped.
[[nodiscard]] bool DownloadAsNew(FtpSession& session, const std::string& remote, const std::string& target);

// Under a numbered name that no entry has: `target`, or when another file took that name during
// the download, the name `renumber` gives for the one taken, and so on. Returns the name given.
using Renumber = std::function<std::string(const std::string& taken)>;
std::string DownloadNumbered(FtpSession& session, const std::string& remote, const std::string& target,
                             const Renumber& renumber);

}  // namespace runner
