#include "runner/transfers/listed_files.h"

#include "runner/run/script_runner.h"
#include "runner/script/conversions.h"
#include "runner/transfers/listed_size.h"
#include "runner/transfers/transfer_names.h"

namespace runner {

void ListRemoteOrEmpty(ScriptRunner& runner, const std::string& mask) {
    try {
        runner.Session.FTP->ListRemote(mask);
    } catch (const std::exception& error) {
        runner.Session.FTP->FileNames.clear();
        runner.Session.FTP->DirNames.clear();
        // A listing cut off at its bound is no listing: the command fails.
        if (dynamic_cast<const ftpclient::EListingTooLong*>(&error)) runner.State.LastSuccess = false;
    }
}

std::vector<ListedFile> ListedFiles(const ScriptRunner& runner) {
    const ftpclient::TNMFTP& ftp = *runner.Session.FTP;
    std::vector<ListedFile> files;
    for (std::size_t i = 0; i < ftp.FileNames.size(); ++i)
        files.push_back({ftp.FileNames[i], i < ftp.FileSizes.size() ? ftp.FileSizes[i] : std::string(),
                         i < ftp.FileDates.size() ? ftp.FileDates[i] : std::string()});
    return files;
}

bool AcceptListedName(ScriptRunner& runner, const std::string& name) {
    if (IsSafeListedName(name)) return true;
    runner.Log.WriteLog("   ---> Skipped unsafe remote name " + QuotedLogName(name));
    return false;
}

std::int64_t ListedSize(const ListedFile& file) {
    const auto size = ParseListedSize(file.size);
    if (!size) throw ConversionError(file.size, "integer value");
    return *size;
}

}  // namespace runner
