#include "runner/transfers/listed_files.h"

#include "runner/run/ftp_session.h"
#include "runner/script/conversions.h"
#include "runner/transfers/listed_size.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void ListRemoteOrEmpty(FtpSession& session, const std::string& mask) {
    try {
        session.FTP->ListRemote(mask);
    } catch (const std::exception& error) {
        session.FTP->FileNames.clear();
        session.FTP->DirNames.clear();
        // A listing cut off at its bound is no listing: the command fails.
        if (dynamic_cast<const ftpclient::EListingTooLong*>(&error)) session.State.LastSuccess = false;
    }
}

std::vector<ListedFile> ListedFiles(const FtpSession& session) {
    const ftpclient::TNMFTP& ftp = *session.FTP;
    std::vector<ListedFile> files;
    for (std::size_t i = 0; i < ftp.FileNames.size(); ++i)
        files.push_back({ftp.FileNames[i], i < ftp.FileSizes.size() ? ftp.FileSizes[i] : std::string(),
                         i < ftp.FileDates.size() ? ftp.FileDates[i] : std::string()});
    return files;
}

bool AcceptListedName(FtpSession& session, const std::string& name) {
    if (IsSafeListedName(name)) return true;
    session.Log.WriteLog("   ---> Skipped unsafe remote name " + QuotedLogName(name));
    return false;
}

std::int64_t ListedSize(const ListedFile& file) {
    const auto size = ParseListedSize(file.size);
    if (!size) throw ConversionError(file.size, "integer value");
    return *size;
}

}  // namespace runner
