/*
 * Walks the reply once from its first double quote, collecting the path, and returns it only on
 * reaching the closing quote.
 */
#include "ftpclient/net/quoted_path.h"

namespace ftpclient {

std::string QuotedPathOf(std::string_view reply) {
    std::size_t at = reply.find('"');
    if (at == std::string_view::npos) return {};
    std::string path;
    for (++at; at < reply.size(); ++at) {
        if (reply[at] != '"') {
            // For "/a""b" the first inner quote is followed by another, so one quote is added and
            // both are skipped, giving /a"b.
            path += reply[at];
        } else if (at + 1 < reply.size() && reply[at + 1] == '"') {
            path += '"';
            ++at;
        } else {
            return path;
        }
    }
    return {};
}

}  // namespace ftpclient
