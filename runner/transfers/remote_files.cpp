/*
 * Answers questions about size and existence by asking the server or by matching names against a
 * listing. The size query falls back to a listing only for certain replies. That fallback and the
 * existence test both list through the session's client and read its Files and Dirs, so a caller
 * must not be walking those rows at the time. The folder listing parses into a receiver of its own
 * instead and returns that result.
 */
#include "runner/transfers/remote_files.h"

#include "ftpclient/listing/remote_listing.h"
#include "ftpclient/listing/wildcard.h"
#include "runner/run/ftp_session.h"
#include "runner/run/log_text.h"
#include "runner/transfers/listed_files.h"
#include "runner/transfers/listed_size.h"
#include "runner/transfers/transfer_names.h"

#include <algorithm>

namespace runner {

namespace {

// The name after its last "/" or "\".
std::string PathFilePart(const std::string& name) {
    // Both separators count here, so "dir\a.txt" and "dir/a.txt" both give "a.txt", while
    // RemoteFileName splits at "/" only.
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? name : name.substr(separator + 1);
}

// The size of the first listed file that the name matches; 0 for an empty listing, -1 for a
// refused one.
std::int64_t ListedSizeOf(FtpSession& session, const std::string& name) {
    if (!ListRemoteOrEmpty(session, "")) return -1;
    const ftpclient::TNMFTP& ftp = *session.FTP;
    if (ftp.Files.empty()) return 0;
    const std::string part = PathFilePart(name);
    // The name part works as a mask, and the first row it matches decides: if that row's size does
    // not parse, the answer is -1 and no later row is tried.
    for (const ListedFile& file : ftp.Files)
        if (ftpclient::MatchesWildcard(file.name, part)) return ParseListedSize(file.size).value_or(-1);
    return -1;
}

}  // namespace

std::int64_t RemoteFileSize(FtpSession& session, const std::string& name) {
    try {
        session.Log.WriteLog("   ---> Check \"" + name + "\" existence and size...");
        try {
            return session.FTP->QuerySize(name);
        } catch (const std::exception& error) {
            const std::string message = LogText(error.what());
            session.Log.WriteLog(message);
            // The reply code is compared as text: "500", "501" and "502" go on to the listing,
            // while "550" gives -1. A message that starts with a letter sorts above "502", and an
            // empty one below "500", so both give -1 too.
            const std::string code = message.substr(0, 3);
            if (code < "500" || code > "502") return -1;
            session.Log.WriteLog("   ---> FTP Server responded with No-can-do so try another method...");
            return ListedSizeOf(session, name);
        }
    } catch (const std::exception&) {
        // An exception from QuerySize is taken by the inner handler. This one gets what the first
        // log line or the inner handler itself throws.
        return 0;
    }
}

bool RemoteFileExists(FtpSession& session, const std::string& name) {
    // The result can be ignored because a failed listing leaves both lists empty, which the next
    // test reports as no file.
    ListRemoteOrEmpty(session, "");
    const ftpclient::TNMFTP& ftp = *session.FTP;
    if (ftp.Files.empty() && ftp.Dirs.empty()) {
        session.Log.WriteLog("   ---> No Remote file \"" + name + "\"!");
        return false;
    }
    auto matches = [&name](const ftpclient::ListingRow& entry) { return ftpclient::MatchesWildcard(entry.name, name); };
    const bool found = std::ranges::any_of(ftp.Files, matches) || std::ranges::any_of(ftp.Dirs, matches);
    session.Log.WriteLog(found ? "   ---> Remote file \"" + RemoteFileName(name) + "\" exists!"
                          : "   ---> No Remote \"" + name + "\"!");
    return found;
}

ftpclient::ListingResult ListRemoteFolder(FtpSession& session, const std::string& folder) {
    ListingWatch watch(session);
    ftpclient::TNMFTP& ftp = *session.FTP;
    // Parsed as it arrives, as REMOTE-LIST does: the listing is never held whole as bytes.
    ftpclient::ListingReceiver listing("", ftp.ServerType,
                                       {platform::LocalDateTime::Now(), platform::FormatSettings::current()},
                                       ftp.ListingLimit);
    const bool dataEnded = ftp.TransferListing("LIST", folder, [&](std::string_view piece) { listing.Take(piece); });
    // Data cut short by a cancel or a timeout must not pass for a full listing: GenerateRemoteName
    // would take a number as free whose file was merely not listed yet.
    if (!dataEnded || ftp.CancelPending || ftp.TimedOut)
        throw platform::Exception("The listing of the remote folder did not complete");
    listing.Finish(true, true);
    // Written back so that the next listing here starts from the server type this one ended with.
    ftp.ServerType = listing.ServerType();
    return listing.TakeResult();
}

}  // namespace runner
