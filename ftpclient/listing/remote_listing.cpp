#include "ftpclient/listing/remote_listing.h"

#include "ftpclient/listing/list_line_parser.h"
#include "ftpclient/listing/listing_lines.h"
#include "ftpclient/listing/listing_words.h"
#include "ftpclient/listing/server_type_detection.h"
#include "ftpclient/listing/wildcard.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

// A UNIX listing without link counts gets a dummy one, so that the words line up.
void AddDummyLinkCount(std::string& line) {
    if (line.size() >= 15 && line.compare(10, 5, "     ") == 0) line[13] = '1';
}

void AddEntry(const ListEntry& entry, ListingResult& result) {
    bool dir = entry.IsDir;
    (dir ? result.DirNames : result.FileNames).push_back(StripLinkTarget(entry.Name));
    (dir ? result.DirSizes : result.FileSizes).push_back(entry.SizeText);
    (dir ? result.DirDates : result.FileDates).push_back(entry.DateText);
    (dir ? result.DirAttributes : result.FileAttributes).push_back(entry.Attributes);
    (dir ? result.DirLinks : result.FileLinks).emplace_back();
}

}  // namespace

void TakeListing(const ReceivedListing& received, std::string_view mask, TFtpServerType& serverType,
                 const ListingContext& context, ListingResult& result) {
    result = ListingResult();
    for (std::string& line : ReceivedLines(received.data, received.dataEnded))
        if (!platform::Trim(line).empty()) result.RawListing.push_back(std::move(line));

    std::vector<std::string> lines = ReloadedLines(result.RawListing);
    if (serverType == TFtpServerType::fstAuto) serverType = DetectServerType(lines);
    if (!received.parseLines) return;

    bool filtered = !platform::Trim(mask).empty();
    ListLineParser parser(context);
    ListEntry entry;
    for (std::string& line : lines) {
        if (platform::Trim(line).empty()) continue;
        if (serverType == TFtpServerType::fstUnix) AddDummyLinkCount(line);
        if (!parser.ParseListLine(serverType, line, entry) || platform::Trim(entry.Name).empty()) continue;
        // The mask sees the name as the parser gave it, link target included.
        if (filtered && !MatchesWildcard(entry.Name, mask)) continue;
        AddEntry(entry, result);
    }
}

}  // namespace ftpclient
