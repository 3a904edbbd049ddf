#pragma once
// The result of a listing: its entries as rows, folders and files apart, each in listing order,
// and every non-blank raw line. The client's result lists (DirNames ... FileLinks) are columns
// of these rows.
#include <string>
#include <vector>

namespace ftpclient {

using TStringList = std::vector<std::string>;

// One listed entry: its name without a link target, and the texts that its parser gave.
struct ListingRow {
    std::string name;
    std::string size;
    std::string date;
    std::string attributes;
};

struct ListingResult {
    std::vector<ListingRow> Dirs;
    std::vector<ListingRow> Files;
    TStringList RawListing;

    [[nodiscard]] TStringList DirNames() const { return Column(Dirs, &ListingRow::name); }
    [[nodiscard]] TStringList DirSizes() const { return Column(Dirs, &ListingRow::size); }
    [[nodiscard]] TStringList DirDates() const { return Column(Dirs, &ListingRow::date); }
    [[nodiscard]] TStringList DirAttributes() const { return Column(Dirs, &ListingRow::attributes); }
    // A listing gives no link texts: an empty one for every entry.
    [[nodiscard]] TStringList DirLinks() const { return TStringList(Dirs.size()); }
    [[nodiscard]] TStringList FileNames() const { return Column(Files, &ListingRow::name); }
    [[nodiscard]] TStringList FileSizes() const { return Column(Files, &ListingRow::size); }
    [[nodiscard]] TStringList FileDates() const { return Column(Files, &ListingRow::date); }
    [[nodiscard]] TStringList FileAttributes() const { return Column(Files, &ListingRow::attributes); }
    [[nodiscard]] TStringList FileLinks() const { return TStringList(Files.size()); }

private:
    static TStringList Column(const std::vector<ListingRow>& rows, std::string ListingRow::*text) {
        TStringList column;
        column.reserve(rows.size());
        for (const ListingRow& row : rows) column.push_back(row.*text);
        return column;
    }
};

}  // namespace ftpclient
