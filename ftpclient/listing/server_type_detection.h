#pragma once
// Guesses the listing format from the listing itself, line by line as it arrives.
#include "ftpclient/listing/server_type.h"

#include <optional>
#include <string_view>

namespace ftpclient {

// The type the first non-blank line (or a "<dir>" anywhere) suggests; fstUnix when nothing does.
class ServerTypeDetector {
public:
    // Takes the next line of the saved listing.
    void See(std::string_view line);
    // The type once the lines seen so far settle it; empty while later lines still count.
    [[nodiscard]] const std::optional<TFtpServerType>& Settled() const { return settled_; }
    // The type of the whole listing, after its last line.
    [[nodiscard]] TFtpServerType Result() const { return settled_.value_or(TFtpServerType::fstUnix); }

private:
    bool sawFirstLine_ = false;
    std::optional<TFtpServerType> settled_;
};

}  // namespace ftpclient
