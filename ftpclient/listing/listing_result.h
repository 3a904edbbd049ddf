#pragma once
// The result lists of a listing. Entry i of the Dir lists describes one folder, entry i of
// the File lists one file, in listing order; RawListing holds every non-blank raw line.
#include <string>
#include <vector>

namespace ftpclient {

using TStringList = std::vector<std::string>;

struct ListingResult {
    TStringList DirNames;
    TStringList RawListing;
    TStringList DirSizes;
    TStringList DirDates;
    TStringList DirAttributes;
    TStringList DirLinks;
    TStringList FileNames;
    TStringList FileSizes;
    TStringList FileDates;
    TStringList FileAttributes;
    TStringList FileLinks;
};

}  // namespace ftpclient
