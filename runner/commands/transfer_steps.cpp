#include "runner/commands/transfer_steps.h"

#include "ftpclient/listing/wildcard.h"
#include "platform/date_time.h"
#include "runner/commands/local_command_support.h"
#include "runner/local/local_search.h"
#include "runner/run/log_text.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/file_names.h"
#include "runner/transfers/remote_files.h"
#include "runner/transfers/transfer_names.h"

#include <sys/stat.h>
#include <unistd.h>

namespace runner {

std::pair<std::string, std::string> TransferArguments(const CommandContext& context, std::size_t position) {
    return SplitArguments(ArgumentText(context.line, position));
}

bool IsRemoteSet(const ScriptRunner& runner, std::string_view name) {
    return name.find(runner.Session.WildcardChar) != std::string_view::npos || name.find('?') != std::string_view::npos;
}

std::string DownloadLine(std::string_view remote, std::string_view local) {
    return "   ---> " + platform::NowText() + ": Retrieving " + std::string(remote) + " to " + std::string(local);
}

std::string UploadLine(std::string_view verb, std::string_view local, std::string_view remote) {
    return "   ---> " + platform::NowText() + ": " + std::string(verb) + " " + std::string(local) + " to " +
           std::string(remote);
}

std::string TargetFolder(const ScriptRunner& runner, const std::string& local) {
    std::string folder = QualifyLocalPath(runner, local);
    if (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
}

std::string ListedTarget(std::string_view folder, std::string_view name) {
    return std::string(folder) + "/" + RemoteFileName(name);
}

std::vector<FoundLocalFile> OrdinaryLocalFiles(const ScriptRunner& runner, const std::string& mask) {
    const std::string qualified = QualifyLocalPath(runner, mask);
    const std::string folder = MaskFolder(qualified);
    std::vector<FoundLocalFile> files;
    for (const LocalEntry& entry : FindLocalEntriesQuietly(qualified)) {
        if (entry.folder || entry.hidden()) continue;
        std::string path = JoinLocalPath(folder, entry.name);
        struct stat info {};
        if (stat(ToSystemPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        files.push_back({entry.name, std::move(path), static_cast<std::int64_t>(info.st_size), info.st_mtime});
    }
    return files;
}

std::string RemoteFolderArgument(std::string folder) {
    if (folder.size() >= 2 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::vector<ListedFile> SafeMatchingFiles(ScriptRunner& runner, std::string_view mask, SetTally& tally) {
    std::vector<ListedFile> files;
    for (const ListedFile& file : runner.Session.FTP->Files) {
        if (!ftpclient::MatchesWildcard(file.name, mask)) continue;
        if (AcceptListedName(runner.Session, file.name))
            files.push_back(file);
        else
            tally.fail();
    }
    return files;
}

void TransferSetMember(ScriptRunner& runner, SetTally& tally, const std::function<void()>& transfer) {
    runner.State.LastSuccess = true;
    Unwatch unwatch(runner.Session);
    try {
        SendTransferType(runner.Session);
        LogTransferMode(runner.Session);
        Watch(runner.Session);
        transfer();
    } catch (const std::exception&) {
        runner.State.LastSuccess = false;
        tally.fail();
    }
}

void SingleDownload(ScriptRunner& runner, const std::string& remote, std::string_view errorLine,
                    const std::function<void()>& download) {
    LogTransferMode(runner.Session);
    runner.State.LastSuccess = true;
    Watch(runner.Session);
    Unwatch unwatch(runner.Session);
    try {
        SendTransferType(runner.Session);
        runner.Session.FTP->ExpectedSize = RemoteFileSize(runner.Session, remote);
        download();
    } catch (const std::exception& error) {
        runner.State.LastSuccess = false;
        if (!errorLine.empty()) runner.Log.WriteLog(std::string(errorLine) + LogText(error.what()));
    }
}

void DownloadSet(ScriptRunner& runner, const std::string& set, const std::string& local,
                 const std::string& listingMask, std::string_view errorLine, const SetMemberDownload& each) {
    const std::string folder = TargetFolder(runner, local);
    runner.Log.WriteLog(DownloadLine(set, folder));
    ListRemoteOrEmpty(runner.Session, listingMask);
    if (runner.Session.FTP->Files.empty()) return;
    runner.State.LastSuccess = true;
    SetTally tally;
    Unwatch unwatch(runner.Session);
    try {
        SendTransferType(runner.Session);
        LogTransferMode(runner.Session);
        for (const ListedFile& file : SafeMatchingFiles(runner, set, tally)) each(file, folder, tally);
    } catch (const std::exception& error) {
        runner.State.LastSuccess = false;
        if (!errorLine.empty()) runner.Log.WriteLog(std::string(errorLine) + LogText(error.what()));
    }
    tally.finish(runner.Session);
}

void DeleteSentSource(ScriptRunner& runner, const std::string& path) {
    if (unlink(ToSystemPath(path).c_str()) != 0)
        runner.Log.WriteLog("   ---> " + platform::NowText() + ": UNABLE TO DELETE SOURCE: " + path);
}

}  // namespace runner
