#pragma once
// Remote files as the transfer commands and the condition operands see them: size and
// existence in the current remote folder, and the listing of any one folder.
#include "ftpclient/listing/listing_result.h"

#include <cstdint>
#include <string>

namespace runner {

class FtpSession;

// Size by "SIZE" under TYPE I; when the server answers 500 to 502, by a listing of the current
// remote folder (0 for an empty listing, -1 when it is refused, no entry matches or its size is
// no number). -1 for any other failure reply, 0 for an unexpected error. The server may stay in
// binary mode: a transfer sends its own type after this.
std::int64_t RemoteFileSize(FtpSession& session, const std::string& name);

// Is there a file or folder in the current remote folder that the name or mask matches? Logs
// the answer.
bool RemoteFileExists(FtpSession& session, const std::string& name);

// The entries of one remote folder ("" the current one), in lists of their own: the client's
// lists stay as they are. A failed or incomplete listing raises.
ftpclient::ListingResult ListRemoteFolder(FtpSession& session, const std::string& folder);

}  // namespace runner
