// TNMFTP: the listing. LIST over a data connection, each piece split into lines and parsed as
// it comes; then, once that connection existed and on every path: the raw lines to
// "Remote.dir", the server type detected in automatic mode, and (unless cancelled or timed
// out) the entries in the lists. A failure of the transfer drops what came and reaches the
// caller after that.
#include "ftpclient/ftp/nmftp.h"
#include "ftpclient/listing/remote_dir_file.h"
#include "ftpclient/listing/remote_listing.h"
#include "ftpclient/net/protocol_line.h"
#include "platform/text.h"

#include <exception>
#include <filesystem>
#include <optional>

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

    const ListingContext context{platform::LocalDateTime::Now(), platform::FormatSettings::current()};
    std::optional<ListingReceiver> listing;
    listing.emplace(mask, ServerType, context, ListingLimit);
    std::exception_ptr failure;
    bool dataEnded = true;
    try {
        dataEnded = TransferListing("LIST", mask, [&](std::string_view piece) { listing->Take(piece); });
    } catch (...) {
        failure = std::current_exception();
        listing.emplace(mask, ServerType, context, ListingLimit);
    }
    listing->Finish(dataEnded, !CancelPending && !TimedOut);
    if (OnListItem) listing->ForEachLine([this](std::string_view line) { OnListItem(std::string(line)); });
    ServerType = listing->ServerType();
    static_cast<ListingResult&>(*this) = listing->TakeResult();
    listing.reset();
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
