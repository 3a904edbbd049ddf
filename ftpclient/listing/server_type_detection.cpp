#include "ftpclient/listing/server_type_detection.h"

#include "ftpclient/listing/listing_words.h"
#include "platform/text.h"

namespace ftpclient {

namespace {

// What the first non-blank line alone tells, untrimmed.
std::optional<TFtpServerType> TypeOfFirstLine(std::string_view line) {
    using platform::StartsWithText;
    if (StartsWithText(line, "- [") || StartsWithText(line, "d [")) return TFtpServerType::fstNetware;
    if (StartsWithText(line, "volume")) return TFtpServerType::fstMvs;  // also DOS's "Volume in drive"
    if (StartsWithText(line, "directory ") || StartsWithText(line, "total")) return TFtpServerType::fstUnix;
    if (line[0] >= '0' && line[0] <= '9') return TFtpServerType::fstNtDos;
    return std::nullopt;
}

}  // namespace

void ServerTypeDetector::See(std::string_view line) {
    if (settled_) return;
    if (!sawFirstLine_) {
        if (IsBlank(line)) return;
        sawFirstLine_ = true;
        settled_ = TypeOfFirstLine(line);
        if (settled_) return;
    }
    if (platform::FindText(line, "<dir>") != std::string_view::npos) settled_ = TFtpServerType::fstNtDos;
}

}  // namespace ftpclient
