// Transfers that compare before they move a file: "GETIFNEWER ", "GETIFOLDER " and "GETIFNEW "
// over a mask of the current remote folder, "SENDIFNEWER " and "SENDIFOLDER " over a local mask.
// Remote dates are listing dates shifted by the host's time-zone difference; the counterparts
// of an upload come from one listing of the remote folder. No local folder means the current
// one, and no two files of a command go to one name. A download takes its local name only once
// it is whole, so the next round never takes a part for a good copy.
#include "platform/date_time.h"
#include "runner/commands/command_groups.h"
#include "runner/commands/ftp_command_support.h"
#include "runner/commands/local_command_support.h"
#include "runner/commands/transfer_steps.h"
#include "runner/local/local_files.h"
#include "runner/local/local_search.h"
#include "runner/run/ftp_session.h"
#include "runner/script/file_names.h"
#include "runner/transfers/remote_files.h"
#include "runner/transfers/set_targets.h"
#include "runner/transfers/transfer_dates.h"
#include "runner/transfers/whole_download.h"

#include <algorithm>

namespace runner {

namespace {

const char* RuleWord(DateRule rule) { return rule == DateRule::Newer ? "NEWER" : "OLDER"; }

std::optional<WallTime> LocalFileDate(const std::string& path) {
    const std::vector<LocalEntry> found = FindLocalEntriesQuietly(path);
    if (found.empty()) return std::nullopt;
    return ToWallTime(platform::LocalDateTime::FromTimeT(found.front().modified));
}

void RetrieveByDateCommand(CommandContext& context, DateRule rule) {
    if (!RequireFtpConnection(context.session)) return;
    const auto arguments = DownloadArguments(context, 12);
    if (!arguments) return;
    auto [mask, folder] = *arguments;
    folder = TargetFolder(context, folder);
    context.log.WriteLog("   ---> " + platform::NowText() + ": Retrieving " + RuleWord(rule) + " " + mask + " to " + folder);
    if (!ListRemoteForCommand(context.session, "") || context.session.FTP->Files.empty()) return;
    const platform::LocalDateTime now = platform::LocalDateTime::Now();
    SetTally tally;
    SetTargets targets;
    for (const ListedFile& file : SafeMatchingFiles(context.session, mask, tally)) {
        const std::string local = ListedTarget(folder, file.name);
        if (!targets.Claim(context.log, file.name, local)) {
            tally.fail();
            continue;
        }
        const std::optional<WallTime> localDate = LocalFileDate(local);
        const std::optional<WallTime> listed = StrToWallTime(file.date, now.year);
        TransferSetMember(context.session, tally, [&] {
            if (RetrieveByDate(rule, localDate, listed, context.session.HostTzHours, ToWallTime(now))) {
                context.session.FTP->ExpectedSize = ListedSize(file);
                DownloadReplacing(context.session, file.name, local);
            } else {
                context.log.WriteLog("   ---> Skipped: " + file.name);
            }
        });
    }
    tally.finish(context.session);
}

void GetIfNewer(CommandContext& context) { RetrieveByDateCommand(context, DateRule::Newer); }
void GetIfOlder(CommandContext& context) { RetrieveByDateCommand(context, DateRule::Older); }

// Files missing locally. An error of the listing fails the command and escapes it, unless the
// watchdog ended the listing.
void GetIfNew(CommandContext& context) {
    if (!RequireFtpConnection(context.session)) return;
    const auto arguments = DownloadArguments(context, 10);
    if (!arguments) return;
    auto [mask, folder] = *arguments;
    folder = TargetFolder(context, folder);
    context.log.WriteLog("   ---> " + platform::NowText() + ": Retrieving NEW " + mask + " to " + folder);
    try {
        ListRemoteWatched(context.session, "");
    } catch (const std::exception&) {
        context.state.LastSuccess = false;
        // A listing that the watchdog ended fails the command as a transfer would.
        if (context.session.FTP->TimedOut) return;
        throw;
    }
    if (context.session.FTP->Files.empty()) return;
    SetTally tally;
    SetTargets targets;
    for (const ListedFile& file : SafeMatchingFiles(context.session, mask, tally)) {
        const std::string local = ListedTarget(folder, file.name);
        if (!targets.Claim(context.log, file.name, local)) {
            tally.fail();
            continue;
        }
        if (!FindLocalEntriesQuietly(local).empty()) {
            context.log.WriteLog("   ---> Skipped: " + file.name);
            continue;
        }
        context.log.WriteLog("            > " + platform::NowText() + ": Retrieving NEW " + local);
        TransferSetMember(context.session, tally, [&] {
            context.session.FTP->ExpectedSize = ListedSize(file);
            // Another run may have fetched it meanwhile; its copy stays.
            if (!DownloadAsNew(context.session, file.name, local)) context.log.WriteLog("   ---> Skipped: " + file.name);
        });
    }
    tally.finish(context.session);
}

// What the listing of the remote folder says about one remote name.
RemoteCounterpart CounterpartOf(const ftpclient::ListingResult& listing, const std::string& name, int currentYear) {
    const auto found = std::ranges::find(listing.Files, name, &ListedFile::name);
    if (found == listing.Files.end()) return {};
    return {true, StrToWallTime(found->date, currentYear)};
}

void SendByDateCommand(CommandContext& context, DateRule rule) {
    if (!RequireFtpConnection(context.session)) return;
    const auto arguments = UploadArguments(context, 13);
    if (!arguments) return;
    const auto& [mask, remoteFolder] = *arguments;
    context.log.WriteLog("   ---> " + platform::NowText() + ": Sending " + RuleWord(rule) + " " + mask + " to " + remoteFolder);
    const std::string folder = RemoteFolderArgument(remoteFolder);
    const std::vector<FoundLocalFile> files = OrdinaryLocalFiles(context, mask);
    if (files.empty()) return;
    ftpclient::ListingResult counterparts;
    try {
        counterparts = ListRemoteFolder(context.session, folder);
    } catch (const std::exception&) {
        // Without the remote dates no decision can be made: nothing is sent.
        context.state.LastSuccess = false;
        return;
    }
    const platform::LocalDateTime now = platform::LocalDateTime::Now();
    SetTally tally;
    SetTargets targets;
    for (const FoundLocalFile& file : files) {
        const std::string name = CasedName(context.session, file.name);
        const std::string remote = folder.empty() ? name : folder + "/" + name;
        const WallTime localDate = ToWallTime(platform::LocalDateTime::FromTimeT(file.modified));
        const RemoteCounterpart counterpart = CounterpartOf(counterparts, name, now.year);
        if (!SendByDate(rule, localDate, counterpart, context.session.HostTzHours, ToWallTime(now))) {
            context.log.WriteLog(std::string(23, ' ') + "Skipped:  " + file.name);
            continue;
        }
        if (!targets.Claim(context.log, file.name, remote)) {
            tally.fail();
            continue;
        }
        context.log.WriteLog(std::string(23, ' ') + "Processing " + RuleWord(rule) + ":  " + file.name + " to " + folder +
                        "/" + file.name);
        TransferSetMember(context.session, tally, [&] {
            context.session.FTP->ExpectedSize = FoundFileSize(file.path, file.shownPath);
            context.session.FTP->StoreFile(file.path, remote);
        });
    }
    tally.finish(context.session);
}

void SendIfNewer(CommandContext& context) { SendByDateCommand(context, DateRule::Newer); }
void SendIfOlder(CommandContext& context) { SendByDateCommand(context, DateRule::Older); }

}  // namespace

const CommandBody GetIfNewerBody = GetIfNewer;
const CommandBody GetIfOlderBody = GetIfOlder;
const CommandBody GetIfNewBody = GetIfNew;
const CommandBody SendIfNewerBody = SendIfNewer;
const CommandBody SendIfOlderBody = SendIfOlder;

}  // namespace runner
