/*
 * Takes a transfer from its checked arguments to a recorded result. A set is listed, filtered to
 * the matching names with acceptable targets and handed to the caller's function file by file,
 * while a single download runs as one guarded step. Failures meet in the session's LastSuccess
 * flag and, for sets, in a SetTally that outlives the single file. The order matters: the listing
 * must be in session.FTP->Files before it is filtered, and the transfer type goes out before data
 * moves.
 */
#include "runner/commands/transfer_steps.h"

#include "ftpclient/listing/wildcard.h"
#include "platform/date_time.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/local_search.h"
#include "runner/run/log_text.h"
#include "runner/run/ftp_session.h"
#include "runner/script/arguments.h"
#include "runner/script/file_names.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/remote_files.h"
#include "runner/transfers/set_targets.h"
#include "runner/transfers/transfer_names.h"

#include <sys/stat.h>
#include <unistd.h>

namespace runner {

std::optional<std::pair<std::string, std::string>> DownloadArguments(CommandContext& context, std::size_t position) {
    const auto [remote, local] = MarkedArguments(context, position);
    // A set counts as named even with an empty local argument, since SafeMatchingFiles later
    // checks each of its listed names. With an empty local argument, "a.txt" has its remote name
    // checked, while "a?.txt" has the local argument checked.
    const bool named = !local.empty() || IsRemoteSet(context.session, remote.text());
    return LocalArguments(context, position, named ? LocalPaths::Second : LocalPaths::First);
}

std::optional<std::pair<std::string, std::string>> UploadArguments(CommandContext& context, std::size_t position) {
    return LocalArguments(context, position, LocalPaths::First);
}

bool IsRemoteSet(const FtpSession& session, std::string_view name) {
    // The "?" is fixed, while the other wildcard comes from the session, so the same name can be a
    // set in one session and a plain file in another.
    return name.find(session.WildcardChar) != std::string_view::npos || name.find('?') != std::string_view::npos;
}

std::string DownloadLine(std::string_view remote, std::string_view local) {
    return "   ---> " + platform::NowText() + ": Retrieving " + std::string(remote) + " to " + std::string(local);
}

std::string UploadLine(std::string_view verb, std::string_view local, std::string_view remote) {
    return "   ---> " + platform::NowText() + ": " + std::string(verb) + " " + std::string(local) + " to " +
           std::string(remote);
}

std::string TargetFolder(const CommandContext& context, const std::string& local) {
    std::string folder = QualifyLocalPath(context, local);
    // ListedTarget adds its own "/", so "/data/" must become "/data" to give "/data/a.txt". A
    // qualified path of just "/" becomes empty, which still yields "/a.txt".
    if (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
}

std::string ListedTarget(std::string_view folder, std::string_view name) {
    return std::string(folder) + "/" + RemoteFileName(name);
}

std::vector<FoundLocalFile> OrdinaryLocalFiles(const CommandContext& context, const std::string& mask) {
    const std::string qualified = QualifyLocalPath(context, mask);
    const std::string folder = MaskFolder(qualified);
    std::vector<FoundLocalFile> files;
    for (const LocalEntry& entry : FindLocalEntriesQuietly(qualified)) {
        if (entry.folder || entry.hidden()) continue;
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file is kept, with the size and time
        // of the file it points to. A dangling link, or a file that vanished since the search, is
        // skipped without an error.
        if (stat(entry.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        files.push_back({entry.name, entry.path, JoinLocalPath(folder, entry.name),
                         static_cast<std::int64_t>(info.st_size), info.st_mtime});
    }
    return files;
}

std::string RemoteFolderArgument(std::string folder) {
    // The length test keeps the root: "/" stays "/", while "/pub/" becomes "/pub". One slash goes
    // at most.
    if (folder.size() >= 2 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::vector<ListedFile> SafeMatchingFiles(FtpSession& session, std::string_view mask, SetTally& tally) {
    std::vector<ListedFile> files;
    for (const ListedFile& file : session.FTP->Files) {
        // The mask is tested before the name is judged, so an unacceptable name outside the mask
        // neither logs nor counts as a failure. The kept entries are copies, so a later change to
        // session.FTP->Files does not disturb a loop over the result.
        if (!ftpclient::MatchesWildcard(file.name, mask)) continue;
        if (AcceptListedName(session, file.name))
            files.push_back(file);
        else
            tally.fail();
    }
    return files;
}

void TransferSetMember(FtpSession& session, SetTally& tally, const std::function<void()>& transfer) {
    session.State.LastSuccess = true;
    Unwatch unwatch(session);
    try {
        SendTransferType(session);
        LogTransferMode(session);
        Watch(session);
        transfer();
    } catch (const std::exception&) {
        session.State.LastSuccess = false;
        tally.fail();
    }
}

void SingleDownload(FtpSession& session, const std::string& remote, std::string_view errorLine,
                    const std::function<void()>& download) {
    LogTransferMode(session);
    session.State.LastSuccess = true;
    // Watching starts before the size query, so that exchange with the server is covered too; a
    // set member is watched only from after TYPE and MODE.
    Watch(session);
    Unwatch unwatch(session);
    try {
        // SIZE first: it may leave the server in binary mode.
        session.FTP->ExpectedSize = RemoteFileSize(session, remote);
        SendTransferType(session);
        download();
    } catch (const std::exception& error) {
        session.State.LastSuccess = false;
        if (!errorLine.empty()) session.Log.WriteLog(std::string(errorLine) + LogText(error.what()));
    }
}

void DownloadSet(const CommandContext& context, const std::string& set, const std::string& local,
                 const std::string& listingMask, std::string_view errorLine, const SetMemberDownload& each) {
    FtpSession& session = context.session;
    const std::string folder = TargetFolder(context, local);
    session.Log.WriteLog(DownloadLine(set, folder));
    // A refused or empty listing leaves before the tally exists, so LastSuccess stays as the
    // listing call left it.
    if (!ListRemoteForCommand(session, listingMask) || session.FTP->Files.empty()) return;
    session.State.LastSuccess = true;
    SetTally tally;
    SetTargets targets;
    Unwatch unwatch(session);
    try {
        SendTransferType(session);
        LogTransferMode(session);
        for (const ListedFile& file : SafeMatchingFiles(session, set, tally)) {
            // A name listed twice leads to the same target twice: the second claim is refused and
            // counted as failed, and the first file is not overwritten. The loop then goes on.
            if (targets.Claim(session.Log, file.name, ListedTarget(folder, file.name)))
                each(file, folder, tally);
            else
                tally.fail();
        }
    } catch (const std::exception& error) {
        session.State.LastSuccess = false;
        if (!errorLine.empty()) session.Log.WriteLog(std::string(errorLine) + LogText(error.what()));
    }
    // Reached after a caught error as well, so the files counted before the set broke off still
    // enter the result.
    tally.finish(session);
}

void DeleteSentSource(RunLog& log, const std::string& systemPath, const std::string& shown) {
    // LastSuccess is left alone and nothing is returned, so a source that stays behind does not
    // turn a finished upload into a failed one.
    if (unlink(systemPath.c_str()) != 0)
        log.WriteLog("   ---> " + platform::NowText() + ": UNABLE TO DELETE SOURCE: " + shown);
}

}  // namespace runner
