/*
 * Compares the two ends of a copy by host, then port, then resolved path, and stops at the first
 * that differs. A port that is no number or a path that cannot be made absolute gives false, so
 * doubt never counts as a match.
 */
#include "runner/transfers/one_remote_file.h"

#include "platform/text.h"
#include "runner/transfers/tree_loops.h"

#include <charconv>
#include <optional>

namespace runner {

namespace {

std::optional<int> PortNumber(const std::string& text) {
    const std::string port = platform::Trim(text);
    // An empty port and "ftp" both become 21, so they equal a port written as "21".
    if (port.empty() || port == "ftp") return 21;
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size()) return std::nullopt;
    return value;
}

// The absolute path the end names, when its texts alone tell it.
std::optional<std::string> AbsolutePath(const CopyEnd& end) {
    if (!end.name.starts_with('/') && !end.folder.starts_with('/')) return std::nullopt;
    return ResolveRemotePath(end.folder, end.name);
}

}  // namespace

bool NamesOneRemoteFile(const CopyEnd& source, const CopyEnd& destination) {
    if (!platform::SameText(platform::Trim(source.host), platform::Trim(destination.host))) return false;
    const auto sourcePort = PortNumber(source.port);
    // Two unreadable ports would compare equal as empty optionals, so the source port must hold a
    // value first.
    if (!sourcePort || sourcePort != PortNumber(destination.port)) return false;
    const auto sourcePath = AbsolutePath(source);
    return sourcePath && sourcePath == AbsolutePath(destination);
}

}  // namespace runner
