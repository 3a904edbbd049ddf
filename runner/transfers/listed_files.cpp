#include "runner/transfers/listed_files.h"

#include "runner/run/ftp_session.h"
#include "runner/script/conversions.h"
#include "runner/transfers/listed_size.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void ListRemoteWatched(FtpSession& session, const std::string& mask) {
    ListingWatch watch(session);
    session.FTP->ListRemote(mask);
    // The watchdog ended the data: what came is kept but not listed, so nothing is known.
    if (session.FTP->TimedOut) throw ftpclient::ESockError(ftpclient::TransferTimedOut);
}

bool ListRemoteOrEmpty(FtpSession& session, const std::string& mask) {
    try {
        ListRemoteWatched(session, mask);
        return true;
    } catch (const std::exception& error) {
        session.FTP->Files.clear();
        session.FTP->Dirs.clear();
        // A listing cut off at its bound is no listing: the command fails.
        if (dynamic_cast<const ftpclient::EListingTooLong*>(&error)) session.State.LastSuccess = false;
        return false;
    }
}

bool ListRemoteForCommand(FtpSession& session, const std::string& mask) {
    if (ListRemoteOrEmpty(session, mask)) return true;
    session.State.LastSuccess = false;
    return false;
}

bool AcceptListedName(FtpSession& session, const std::string& name) {
    if (IsSafeListedName(name)) return true;
    LogSkippedName(session, name);
    return false;
}

void LogSkippedName(FtpSession& session, const std::string& name) {
    session.Log.WriteLog("   ---> Skipped unsafe remote name " + QuotedLogName(name));
}

std::int64_t ListedSize(const ListedFile& file) {
    const auto size = ParseListedSize(file.size);
    if (!size) throw ConversionError(file.size, "integer value");
    return *size;
}

}  // namespace runner
