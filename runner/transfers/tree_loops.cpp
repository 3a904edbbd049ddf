/*
 * Works on listing lines and path text alone, without asking the server. A link's target is read
 * from the raw listing; paths are brought to one normal form before they are compared, so that
 * "/a/./b/" and "/a/b" count as the same folder.
 */
#include "runner/transfers/tree_loops.h"

#include <vector>

namespace runner {

std::optional<std::string> ListedLinkTarget(const ftpclient::ListingResult& listing, std::size_t index) {
    if (index >= listing.Dirs.size()) return std::nullopt;
    const ftpclient::ListingRow& folder = listing.Dirs[index];
    if (!folder.attributes.starts_with('l')) return std::nullopt;
    // The leading space keeps the name "b" from matching a line that ends in "ab -> x"; the first
    // line that matches wins.
    const std::string arrow = " " + folder.name + " -> ";
    for (const std::string& line : listing.RawListing) {
        const std::size_t at = line.find(arrow);
        if (at == std::string::npos) continue;
        std::string target = line.substr(at + arrow.size());
        while (!target.empty() && (target.back() == '\r' || target.back() == ' ')) target.pop_back();
        return target;
    }
    return std::nullopt;
}

std::string ResolveRemotePath(std::string_view folder, std::string_view target) {
    const std::string joined = !target.empty() && target.front() == '/'
                                   ? std::string(target)
                                   : std::string(folder) + "/" + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing left to drop: "/a" with "../../b" gives "/b".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& part : parts) path += "/" + part;
    return path.empty() ? "/" : path;
}

bool IsSameOrAbove(std::string_view path, std::string_view folder) {
    const std::string normal = ResolveRemotePath("/", path);
    const std::string inside = ResolveRemotePath("/", folder);
    // The root is settled here because the prefix test below would want a slash right after "/"
    // and miss "/pub".
    if (normal == "/" || normal == inside) return true;
    // The slash after the prefix keeps "/pub" from counting as above "/public".
    return inside.size() > normal.size() && inside.compare(0, normal.size(), normal) == 0 &&
           inside[normal.size()] == '/';
}

}  // namespace runner
