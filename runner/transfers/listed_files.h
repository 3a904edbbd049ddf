#pragma once
// The files of a remote listing as the transfers take them: the listing that empties its rows
// on failure, the sizes of its files, and the names that may become local files.
#include "ftpclient/listing/listing_result.h"

#include <cstdint>
#include <string>

namespace runner {

class FtpSession;

// Lists the current remote folder with the mask under the watchdog, as a transfer runs; a
// listing the watchdog ended fails.
void ListRemoteWatched(FtpSession& session, const std::string& mask);
// The same; a failure leaves no rows and gives false.
bool ListRemoteOrEmpty(FtpSession& session, const std::string& mask);
// The same for a command that works on the listing: a refused listing fails the command
// (LastSuccess false), an empty one does not.
[[nodiscard]] bool ListRemoteForCommand(FtpSession& session, const std::string& mask);

// A file row of the client's listing.
using ListedFile = ftpclient::ListingRow;
// The size text as a number of bytes; EConvertError when it is no decimal integer.
std::int64_t ListedSize(const ListedFile& file);

// False, with a log line, for a listed name that would leave the local target folder.
bool AcceptListedName(FtpSession& session, const std::string& name);
// The log line of a listed name that is not taken.
void LogSkippedName(FtpSession& session, const std::string& name);

}  // namespace runner
