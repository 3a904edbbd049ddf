#pragma once
// Guesses the listing format from the listing itself, line by line as it arrives.
#include "ftpclient/listing/server_type.h"

#include <optional>
#include <string_view>

namespace ftpclient {

// Mostly the first non-blank line decides. A "total N" line waits for the next line (NetWare
// listings begin so too), a "Directory ..." heading for the first entry line (VMS or UNIX).
// Otherwise a "<dir>" anywhere makes it NT/DOS; failing that, VMS entry lines give VMS and
// anything else UNIX.
class ServerTypeDetector {
public:
    // Takes the next line of the saved listing.
    void See(std::string_view line);
    // The type once the lines seen so far settle it; empty while later lines still count.
    [[nodiscard]] const std::optional<TFtpServerType>& Settled() const { return settled_; }
    // The type of the whole listing, after its last line.
    [[nodiscard]] TFtpServerType Result() const { return settled_.value_or(unsettled_); }

private:
    enum class Stage { FirstLine, AfterTotal, AfterDirectoryHeading, Entries };

    void SeeFirstEntry(std::string_view line);

    Stage stage_ = Stage::FirstLine;
    TFtpServerType unsettled_ = TFtpServerType::fstUnix;  // the type when nothing settles it
    std::optional<TFtpServerType> settled_;
};

}  // namespace ftpclient
