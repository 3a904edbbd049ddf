// TNMFTP: the listing. LIST over a data connection into memory, then, once that connection
// existed and on every path: the raw lines to "Remote.dir", the server type detected in
// automatic mode, and (unless cancelled or timed out) the entries parsed into the lists.
// A failure of the transfer reaches the caller after that.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/listing/listing_lines.h"
#include "ftpclient/listing/remote_dir_file.h"
#include "ftpclient/listing/remote_listing.h"
#include "ftpclient/net/command_line.h"
#include "platform/text.h"

#include <exception>
#include <filesystem>

namespace ftpclient {

namespace {

class RetrievingListFlag {
public:
    explicit RetrievingListFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RetrievingListFlag() { flag_ = false; }
    RetrievingListFlag(const RetrievingListFlag&) = delete;
    RetrievingListFlag& operator=(const RetrievingListFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TNMFTP::ListRemote(const std::string& mask) {
    RetrievingListFlag retrieving(RetrievingList);
    static_cast<ListingResult&>(*this) = ListingResult();
    // Failures before the data connection exists leave "Remote.dir" and the type alone.
    CancelPending = false;
    RequireConnection();
    if (!SocketConnected) return;
    std::string trimmed = platform::Trim(mask);
    CheckCommandText(trimmed.empty() ? "LIST" : "LIST " + trimmed);

    TListingTransfer transfer;
    std::exception_ptr failure;
    try {
        transfer = TransferListing("LIST", mask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (OnListItem)
        for (const std::string& line : ReceivedLines(transfer.Data, transfer.DataEnded)) OnListItem(line);
    ReceivedListing received{transfer.Data, transfer.DataEnded, !CancelPending && !TimedOut};
    TakeListing(received, mask, ServerType, {platform::LocalDateTime::Now(), platform::FormatSettings::current()},
                *this);
    try {
        SaveRemoteDir(std::filesystem::path(RemoteDirFile).parent_path().string(), RawListing);
    } catch (const std::exception& error) {
        // The lists are whole without the file; the run log says why it is missing.
        StatusMessage(1, error.what());
    }
    if (failure) std::rethrow_exception(failure);
    if (OnSuccess) OnSuccess(ctList);
}

}  // namespace ftpclient
