#pragma once
// Guesses the listing format from the listing itself.
#include "ftpclient/listing/server_type.h"

#include <string>
#include <vector>

namespace ftpclient {

// The type the first non-blank line (or a "<dir>" anywhere) suggests; fstUnix when nothing does.
TFtpServerType DetectServerType(const std::vector<std::string>& lines);

}  // namespace ftpclient
