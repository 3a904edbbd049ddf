#include "platform/ini_file.h"

#include "platform/text.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr std::size_t npos = std::string::npos;

bool IsSectionHeader(const std::string& line) {
    std::string trimmed = Trim(line);
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

std::string SectionName(const std::string& line) {
    std::string trimmed = Trim(line);
    return Trim(trimmed.substr(1, trimmed.size() - 2));
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::ifstream file(path_, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
    // A Windows editor's "UTF-8" starts the file with a byte-order mark, which is no part of the
    // first section's name.
    if (!lines_.empty()) byteOrderMark_ = DropUtf8ByteOrderMark(lines_.front());
}

std::size_t IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (IsSectionHeader(lines_[i]) && SameText(SectionName(lines_[i]), Trim(section))) return i;
    return npos;
}

std::size_t IniFile::findKey(std::size_t sectionLine, std::string_view key) const {
    for (std::size_t i = sectionLine + 1; i < lines_.size() && !IsSectionHeader(lines_[i]); ++i) {
        std::size_t equals = lines_[i].find('=');
        if (equals != npos && SameText(Trim(lines_[i].substr(0, equals)), Trim(key))) return i;
    }
    return npos;
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    std::size_t header = findSection(section);
    if (header == npos) return std::nullopt;
    std::size_t line = findKey(header, key);
    if (line == npos) return std::nullopt;
    return lines_[line].substr(lines_[line].find('=') + 1);
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = read(section, key);
    return value ? *value : std::string(fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    auto value = read(section, key);
    if (!value) return fallback;
    std::string text = Trim(*value);
    int result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    return (error == std::errc() && end == text.data() + text.size()) ? result : fallback;
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    std::size_t header = findSection(section);
    if (header == npos) {
        lines_.push_back("[" + std::string(Trim(section)) + "]");
        lines_.push_back(entry);
        return;
    }
    std::size_t line = findKey(header, key);
    if (line != npos) {
        lines_[line] = entry;
        return;
    }
    std::size_t end = header + 1;
    while (end < lines_.size() && !IsSectionHeader(lines_[end])) ++end;
    // New keys go after the section's last non-empty line.
    while (end > header + 1 && Trim(lines_[end - 1]).empty()) --end;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), entry);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    write(section, key, std::to_string(value));
}

bool IniFile::save() const {
    std::string content(byteOrderMark_ ? kUtf8ByteOrderMark : std::string_view{});
    for (const auto& line : lines_) content += line + "\r\n";
    std::string temporary = path_ + ".tmp" + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    written = (close(fd) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path_.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
