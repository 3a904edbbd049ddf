/*
 * Keeps an INI file as a list of raw lines and finds sections and keys by scanning it at each
 * call, so comments and unknown lines survive a write. The constructor loads the lines without
 * their line ends and sets a byte-order mark aside; write() edits the list in memory, and save()
 * puts CRLF after each line and replaces the file. A read error is remembered from loading,
 * because saving the empty list would wipe out contents that were never read.
 */
#include "platform/ini_file.h"

#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "platform/text.h"

#include <charconv>

namespace platform {

namespace {

constexpr std::size_t npos = std::string::npos;

bool IsSectionHeader(const std::string& line) {
    std::string trimmed = Trim(line);
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

// Only for a line that IsSectionHeader accepted: with fewer than two characters size() - 2 would
// wrap round. "[ Main ]" gives "Main".
std::string SectionName(const std::string& line) {
    std::string trimmed = Trim(line);
    return Trim(trimmed.substr(1, trimmed.size() - 2));
}

// The file's bytes; empty, with no error, when it does not exist.
std::string ReadIniBytes(const std::string& path, std::error_code& error) {
    std::string bytes;
    error = ReadRegularFile(path, bytes);
    if (error == std::errc::no_such_file_or_directory) error.clear();
    return error ? std::string() : bytes;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    const std::string bytes = ReadIniBytes(path_, readError_);
    // A final line break adds no empty line: after "a\r\nb\r\n" there are two lines, as from then
    // equals the size.
    for (std::size_t from = 0; from < bytes.size();) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        from = end + 1;
    }
    // A Windows editor's "UTF-8" starts the file with a byte-order mark, which is no part of the
    // first section's name.
    if (!lines_.empty()) byteOrderMark_ = DropUtf8ByteOrderMark(lines_.front());
}

// The first of several sections with the same name wins, for reading and writing alike.
std::size_t IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (IsSectionHeader(lines_[i]) && SameText(SectionName(lines_[i]), Trim(section))) return i;
    return npos;
}

std::size_t IniFile::findKey(std::size_t sectionLine, std::string_view key) const {
    // Stops at the next header, so a key of a later section is never taken.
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
    // Split at the first equals sign and not trimmed: "a= b=c" gives " b=c".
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
    // The whole trimmed text must be a number that fits an int: " 42 " gives 42, while "12px",
    // "+5" and an empty value give the fallback.
    return (error == std::errc() && end == text.data() + text.size()) ? result : fallback;
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    std::size_t header = findSection(section);
    if (header == npos) {
        lines_.push_back("[" + std::string(Trim(section)) + "]");
        lines_.push_back(entry);
        changed_ = true;
        return;
    }
    std::size_t line = findKey(header, key);
    if (line != npos) {
        if (std::string_view(lines_[line]).substr(lines_[line].find('=') + 1) == value) return;
        lines_[line] = entry;
        changed_ = true;
        return;
    }
    // With the header at 0, "a=1" at 1, an empty line at 2 and the next header at 3, end runs to 3
    // and steps back to 2, so the empty line still separates the sections.
    std::size_t end = header + 1;
    while (end < lines_.size() && !IsSectionHeader(lines_[end])) ++end;
    // New keys go after the section's last non-empty line.
    while (end > header + 1 && Trim(lines_[end - 1]).empty()) --end;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(end), entry);
    changed_ = true;
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    write(section, key, std::to_string(value));
}

// Nothing changed, nothing written: a file that only was read keeps its bytes and its date.
std::error_code IniFile::save() const {
    if (readError_) return readError_;
    if (!changed_) return {};
    std::string content(byteOrderMark_ ? kUtf8ByteOrderMark : std::string_view{});
    for (const auto& line : lines_) content += line + "\r\n";
    return ReplaceUserFile(path_, content);
}

}  // namespace platform
