#pragma once
// The steps the transfer commands are built from: their arguments, TYPE and MODE, the
// watchdog around each transfer, the entries of a remote listing, the shared log lines, and
// the rules that keep names from a listing inside the local target folder.
#include "runner/commands/command_context.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/transfer_setup.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runner {

class FtpSession;
class RunLog;

// The arguments of a download (remote, local) and an upload (local, remote), or nothing when a name
// from a listing in the local path would not stay one name in the folder that the script's own
// text names: then the skip line is logged and LastSuccess cleared. A single download without a
// local argument is saved under the remote name's last part, so its remote argument is checked.
std::optional<std::pair<std::string, std::string>> DownloadArguments(CommandContext& context, std::size_t position);
std::optional<std::pair<std::string, std::string>> UploadArguments(CommandContext& context, std::size_t position);

// A remote name holding the wildcard character or "?" names a set.
bool IsRemoteSet(const FtpSession& session, std::string_view name);

std::string DownloadLine(std::string_view remote, std::string_view local);
// `verb` is "Sending" or "Moving".
std::string UploadLine(std::string_view verb, std::string_view local, std::string_view remote);

// The target folder of a set: the qualified local argument without one trailing separator.
std::string TargetFolder(const CommandContext& context, const std::string& local);
// Where a listed file goes in the target folder.
std::string ListedTarget(std::string_view folder, std::string_view name);

// An ordinary file (no folder, no hidden or special file) that a local mask finds.
struct FoundLocalFile {
    std::string name;
    std::string path;        // where the file system finds it: the name stays one name
    std::string shownPath;   // the mask's folder as the script wrote it, joined with the name
    std::int64_t size = 0;
    std::time_t modified = 0;
};
// The ordinary files of the qualified mask, in search order; an unreadable folder finds none.
std::vector<FoundLocalFile> OrdinaryLocalFiles(const CommandContext& context, const std::string& mask);

// A remote folder argument of two or more characters loses its trailing "/".
std::string RemoteFolderArgument(std::string folder);

// The listed files that match the mask, in list order; each name that is not safe is logged and
// counted as a failed file instead.
std::vector<ListedFile> SafeMatchingFiles(FtpSession& session, std::string_view mask, SetTally& tally);

// One file of a set: LastSuccess true, then TYPE, MODE, WATCH and the transfer; a failure
// clears LastSuccess and counts in the tally. UNWATCH at the end.
void TransferSetMember(FtpSession& session, SetTally& tally, const std::function<void()>& transfer);

// A single download: MODE, LastSuccess true, WATCH, then the expected size by RemoteFileSize,
// TYPE and the download. A failure clears LastSuccess and, unless `errorLine` is
// empty, writes it with the message. UNWATCH at the end.
void SingleDownload(FtpSession& session, const std::string& remote, std::string_view errorLine,
                    const std::function<void()>& download);

// A download set: the download line with the target folder, a listing with `listingMask` (a
// refused one fails the set), and when it lists files: TYPE, MODE, then `each` for every listed
// file that matches the set, whose name is safe and whose local target no earlier file of the
// set took. An error that `each` lets out ends the set with LastSuccess false and, unless
// `errorLine` is empty, that line with the message.
using SetMemberDownload = std::function<void(const ListedFile& file, const std::string& folder, SetTally& tally)>;
void DownloadSet(const CommandContext& context, const std::string& set, const std::string& local,
                 const std::string& listingMask, std::string_view errorLine, const SetMemberDownload& each);

// Deletes an uploaded local file (a path as the file system takes it); a failure only logs
// "UNABLE TO DELETE SOURCE" with `shown`.
void DeleteSentSource(RunLog& log, const std::string& systemPath, const std::string& shown);

}  // namespace runner
