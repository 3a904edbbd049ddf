#pragma once
// The files of a remote listing as the transfers take them: the listing that empties its lists
// on failure, its entries with their sizes, and the names that may become local files.
#include <cstdint>
#include <string>
#include <vector>

namespace runner {

class FtpSession;

// Lists the current remote folder with the mask; a failure leaves the result lists empty.
void ListRemoteOrEmpty(FtpSession& session, const std::string& mask);

// An entry of the client's file lists.
struct ListedFile {
    std::string name, size, date;
};
// The files of the client's lists as they are now, in list order.
std::vector<ListedFile> ListedFiles(const FtpSession& session);
// The size text as a number of bytes; EConvertError when it is no decimal integer.
std::int64_t ListedSize(const ListedFile& file);

// False, with a log line, for a listed name that would leave the local target folder.
bool AcceptListedName(FtpSession& session, const std::string& name);

}  // namespace runner
