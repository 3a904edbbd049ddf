#include "editor/core/script_text_file.h"

#include "platform/exception.h"
#include "runner/script/scramble.h"
#include "runner/script/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace editor {

namespace {

std::string ScriptBytes(const std::vector<std::string>& lines, ScriptEncoding& encoding) {
    std::vector<std::string> encoded;
    encoded.reserve(lines.size());
    for (const auto& line : lines) {
        auto bytes = EncodeLine(line, encoding);
        if (!bytes) return ScriptBytes(lines, encoding = ScriptEncoding::Utf8);
        encoded.push_back(std::move(*bytes));
    }
    runner::ScrambleScriptLines(encoded);
    std::string content;
    for (const auto& line : encoded) content += line + "\r\n";
    return content;
}

[[noreturn]] void RaiseWriteError(const std::string& path, int error) {
    throw platform::EInOutError("Cannot write the file " + path + ": " + std::strerror(error));
}

// The file a save replaces: a symbolic link is followed, so the link stays in place.
std::string SaveTarget(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    auto target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

void WriteAll(int fd, const std::string& content, const std::string& path) {
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) RaiseWriteError(path, written < 0 ? errno : EIO);
        done += static_cast<std::size_t>(written);
    }
}

void ReplaceFile(const std::string& path, const std::string& content) {
    static std::atomic<unsigned> counter{0};
    const std::string target = SaveTarget(path);
    const std::string temporary = target + ".saving" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) RaiseWriteError(path, errno);
    bool closed = false;
    try {
        struct stat old {};
        if (stat(target.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) RaiseWriteError(path, errno);
        WriteAll(fd, content, path);
        if (fsync(fd) != 0) RaiseWriteError(path, errno);
        closed = true;
        if (close(fd) != 0) RaiseWriteError(path, errno);
    } catch (...) {
        if (!closed) close(fd);
        unlink(temporary.c_str());
        throw;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        RaiseWriteError(path, error);
    }
}

}  // namespace

ScriptText LoadScriptText(const std::string& path) {
    std::vector<std::string> lines = runner::LoadScriptFile(path);
    runner::UnscrambleScriptLines(lines, 0);
    ScriptText text;
    text.encoding = DetectEncoding(lines);
    text.lines.reserve(lines.size());
    for (const auto& line : lines) text.lines.push_back(DecodeLine(line, text.encoding));
    return text;
}

ScriptEncoding SaveScriptText(const std::string& path, const std::vector<std::string>& lines,
                              ScriptEncoding encoding) {
    const std::string content = ScriptBytes(lines, encoding);
    ReplaceFile(path, content);
    return encoding;
}

}  // namespace editor
