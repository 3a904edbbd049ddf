#pragma once
// One parser per listing format. Each returns false when the line is no entry and sets
// only the outputs its format has.
#include "ftpclient/listing/list_entry.h"

#include <string>
#include <string_view>

namespace ftpclient {

bool ParseUnixLine(std::string_view line, const ListingContext& context, ListEntry& entry);
bool ParseNetwareLine(std::string_view line, const ListingContext& context, ListEntry& entry);
bool ParseNtDosLine(std::string_view line, const ListingContext& context, ListEntry& entry);
bool ParseMvsLine(std::string_view line, const ListingContext& context, ListEntry& entry);
bool ParseVmLine(std::string_view line, ListEntry& entry);
bool ParseVmVpsLine(std::string_view line, ListEntry& entry);
bool ParseHp3000Line(std::string_view line, const ListingContext& context, ListEntry& entry);
bool ParseOs2Line(std::string_view line, ListEntry& entry);
// A long VMS name wraps onto a line of its own; pendingLine keeps it for the next call.
bool ParseVmsLine(std::string_view line, std::string& pendingLine, const ListingContext& context,
                  ListEntry& entry);

}  // namespace ftpclient
