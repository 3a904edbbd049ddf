/*
 * Reads a whole file into memory within fixed limits and cuts it into lines. The public loaders
 * share one bounded reader, which turns failures to open or read into ScriptError and closes the
 * descriptor on every path. Size is checked while reading and the line count before any line is
 * built, so SplitLines gets only text within both limits from the loaders.
 */
#include "runner/script/script_file.h"

#include "platform/text.h"
#include "runner/script/script_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace runner {

// A line break ends a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

namespace {

ScriptError TooLarge(const std::string& path) {
    // The shift turns bytes into megabytes: 64 << 20 shows as 64.
    return ScriptError("File too large: \"" + path + "\" (more than " + std::to_string(kMaxScriptBytes >> 20) +
                       " MB or " + std::to_string(kMaxScriptLines) + " lines)");
}

// The number of lines SplitLines makes of the text.
std::size_t LineCount(const std::string& text) {
    std::size_t count = 0;
    // Must follow the same rules for line ends as SplitLines, or the limit would be checked
    // against a different count.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        ++count;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    const bool lastLineOpen = !text.empty() && text.back() != '\r' && text.back() != '\n';
    return count + (lastLineOpen ? 1 : 0);
}

// `systemPath` as the file system takes it; `path` names the file in errors.
std::string ReadBoundedFile(const std::string& systemPath, const std::string& path) {
    int fd = path.empty() ? -1 : open(systemPath.c_str(), O_RDONLY | O_CLOEXEC);
    // Saved at once, since later calls may change errno; it is used only when no descriptor was
    // obtained.
    int openError = path.empty() ? ENOENT : errno;
    struct stat info{};
    // Opening a directory for reading succeeds and only the read would fail, so it is reported
    // here as a failure to open.
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        fd = -1;
        openError = EISDIR;
    }
    if (fd < 0) throw ScriptError("Cannot open file \"" + path + "\". " + std::strerror(openError));
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal has lost nothing and is tried again.
            if (errno == EINTR) continue;
            int readError = errno;
            close(fd);
            throw ScriptError("Cannot read file \"" + path + "\". " + std::strerror(readError));
        }
        content.append(buffer, static_cast<std::size_t>(n));
        // Checked after each block, so an oversized or endless source stops at most 65536 bytes
        // past the limit. Exactly kMaxScriptBytes is still accepted.
        if (content.size() > kMaxScriptBytes) {
            close(fd);
            throw TooLarge(path);
        }
    }
    close(fd);
    if (LineCount(content) > kMaxScriptLines) throw TooLarge(path);
    return content;
}

}  // namespace

ScriptFileLines ReadScriptFile(const std::string& path) {
    std::string content = ReadBoundedFile(path, path);
    ScriptFileLines file;
    // Must come before the split, or the mark would be part of the first line.
    file.byteOrderMark = platform::DropUtf8ByteOrderMark(content);
    file.lines = SplitLines(content);
    return file;
}

std::vector<std::string> LoadScriptFile(const std::string& path) { return ReadScriptFile(path).lines; }

std::vector<std::string> LoadTextFile(const std::string& path) { return SplitLines(ReadBoundedFile(path, path)); }

}  // namespace runner
