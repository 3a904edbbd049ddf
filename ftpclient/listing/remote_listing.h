#pragma once
// The listing after its transfer, for ListRemote:
//
//   ListingResult lists;
//   TakeListing({bytes, /*dataEnded=*/!aborted, /*parseLines=*/!(CancelPending || TimedOut)},
//               mask, ServerType, {platform::LocalDateTime::Now(), platform::FormatSettings::current()},
//               lists);
//   SaveRemoteDir(ProgramFolder(), lists.RawListing);   // may throw std::system_error
//
// OnListItem gets ReceivedLines(bytes, dataEnded) (listing_lines.h), empty lines included.
#include "ftpclient/listing/list_entry.h"
#include "ftpclient/listing/listing_result.h"
#include "ftpclient/listing/server_type.h"

#include <string_view>

namespace ftpclient {

struct ReceivedListing {
    std::string_view data;    // every byte that came over the data connection
    bool dataEnded = true;    // closed by the server: a last line without a line end counts too
    bool parseLines = true;   // false after a cancel or time-out: raw lines and detection only
};

// Replaces the lists with the listing: the raw lines, then, in automatic mode, the detected
// server type, then the entries whose name matches the mask (an empty mask keeps all).
void TakeListing(const ReceivedListing& received, std::string_view mask, TFtpServerType& serverType,
                 const ListingContext& context, ListingResult& result);

}  // namespace ftpclient
