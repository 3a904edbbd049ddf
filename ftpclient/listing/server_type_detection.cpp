#include "ftpclient/listing/server_type_detection.h"

#include "platform/text.h"

#include <algorithm>

namespace ftpclient {

TFtpServerType DetectServerType(const std::vector<std::string>& lines) {
    using platform::StartsWithText;
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& line) { return !platform::Trim(line).empty(); });
    if (first == lines.end()) return TFtpServerType::fstUnix;
    const std::string& line = *first;

    if (StartsWithText(line, "- [") || StartsWithText(line, "d [")) return TFtpServerType::fstNetware;
    if (StartsWithText(line, "volume")) return TFtpServerType::fstMvs;  // also DOS's "Volume in drive"
    if (StartsWithText(line, "directory ") || StartsWithText(line, "total")) return TFtpServerType::fstUnix;
    if (line[0] >= '0' && line[0] <= '9') return TFtpServerType::fstNtDos;
    bool dirMark = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return platform::FindText(l, "<dir>") != std::string::npos;
    });
    return dirMark ? TFtpServerType::fstNtDos : TFtpServerType::fstUnix;
}

}  // namespace ftpclient
