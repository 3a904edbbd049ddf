#pragma once
// The folder a reply names in double quotes, as the 257 replies of PWD and MKD do. Inside the
// quotes a quote that belongs to the name is doubled (RFC 959): "/a""b" is the folder /a"b.
#include <string>
#include <string_view>

namespace ftpclient {

// The path from the first double quote of `reply` to the next single one, each doubled quote
// read as one. Empty when the reply quotes nothing, or when its quote never ends: a path cut
// short must not name some other folder.
[[nodiscard]] std::string QuotedPathOf(std::string_view reply);

}  // namespace ftpclient
