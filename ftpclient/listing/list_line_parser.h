#pragma once
// One listing line to one entry, by the parser the server type selects. Keeps the wrapped
// VMS name between lines, so use one parser per listing.
#include "ftpclient/listing/list_entry.h"
#include "ftpclient/listing/server_type.h"

#include <string>
#include <string_view>
#include <utility>

namespace ftpclient {

class ListLineParser {
public:
    explicit ListLineParser(ListingContext context) : context_(std::move(context)) {}

    // False when the line is no entry; a true result with an empty name adds none either.
    [[nodiscard]] bool ParseListLine(TFtpServerType type, std::string_view line, ListEntry& entry);

private:
    ListingContext context_;
    std::string VmsPendingLine;
};

}  // namespace ftpclient
