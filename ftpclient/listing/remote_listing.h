#pragma once
// The listing as it arrives, for ListRemote: each piece of bytes from the data connection is
// split into lines, kept as raw lines, and parsed into entries in the same pass.
//
//   ListingReceiver listing(mask, ServerType, {LocalDateTime::Now(), FormatSettings::current()});
//   for each piece: listing.Take(piece);          // throws EListingTooLong past the limits
//   listing.Finish(dataEnded, /*parseLines=*/!(CancelPending || TimedOut));
//   listing.ForEachLine(OnListItem);              // every line, blank ones too
//   ServerType = listing.ServerType();
//   ListingResult lists = listing.TakeResult();
//   SaveRemoteDir(ProgramFolder(), lists.RawListing);   // may throw std::system_error
#include "ftpclient/listing/list_entry.h"
#include "ftpclient/listing/list_line_parser.h"
#include "ftpclient/listing/listing_lines.h"
#include "ftpclient/listing/listing_result.h"
#include "ftpclient/listing/server_type.h"
#include "ftpclient/listing/server_type_detection.h"
#include "platform/exception.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ftpclient {

// The listing passed its limits; what came of it is dropped.
class EListingTooLong : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// A listing that never ends must not take all memory: past either bound it is dropped.
struct ListingLimits {
    std::size_t bytes = std::size_t{1} << 30;  // 1 GiB
    std::size_t lines = 10'000'000;

    // Throw EListingTooLong when a listing has come this far.
    void CheckBytes(std::size_t count) const;
    void CheckLines(std::size_t count) const;
};

class ListingReceiver {
public:
    // `serverType` fstAuto detects the type from the listing. An empty mask keeps every entry.
    ListingReceiver(std::string_view mask, TFtpServerType serverType, const ListingContext& context,
                    ListingLimits limits = {});

    // The next bytes as they came.
    void Take(std::string_view piece);
    // The data has ended (`dataEnded` false when it was cut off). Without `parseLines` (after a
    // cancel or time-out) only the raw lines and the detected type are kept.
    void Finish(bool dataEnded, bool parseLines);

    // Every received line in order, blank ones too, without its line end.
    template <typename OnLine>
    void ForEachLine(OnLine&& line) const {
        std::size_t raw = 0;
        auto blank = blankLines_.begin();
        for (std::size_t i = 0; i < lineCount_; ++i) {
            if (blank != blankLines_.end() && blank->first == i)
                line(std::string_view((blank++)->second));
            else
                line(std::string_view(result_.RawListing[raw++]));
        }
    }

    // The server type: the one given, or the detected one in automatic mode.
    [[nodiscard]] TFtpServerType ServerType() const;
    // The raw lines and the entries whose name matches the mask, in listing order.
    [[nodiscard]] ListingResult TakeResult() { return std::move(result_); }

private:
    void AddLine(std::string_view line);
    void ParseWaitingLines();
    void ParseLine(std::string_view line);

    std::string mask_;
    bool filtered_;
    TFtpServerType type_;
    bool detecting_;
    ListingLimits limits_;
    ReceivedLineSplitter splitter_;
    ServerTypeDetector detector_;
    ListLineParser parser_;
    ListEntry entry_;
    std::string dummyLinkCountLine_;
    ListingResult result_;
    std::vector<std::pair<std::size_t, std::string>> blankLines_;  // line number, text
    std::size_t lineCount_ = 0;
    std::size_t byteCount_ = 0;
    std::size_t parsedRawLines_ = 0;  // raw lines wait while the type is not settled yet
};

struct ReceivedListing {
    std::string_view data;    // every byte that came over the data connection
    bool dataEnded = true;    // closed by the server: a last line without a line end counts too
    bool parseLines = true;   // false after a cancel or time-out: raw lines and detection only
};

// The whole listing at once, for a caller that received it in one piece: replaces `result`
// with its raw lines and entries, and settles `serverType` in automatic mode.
void TakeListing(const ReceivedListing& received, std::string_view mask, TFtpServerType& serverType,
                 const ListingContext& context, ListingResult& result);

}  // namespace ftpclient
