#pragma once
// A small INI file: sections and keys compared without regard to case, every other line kept
// as it stood, a value written again as it was leaves its line alone. Saving replaces the file
// as platform::ReplaceUserFile does (its mode, owner and links kept, a read-only file refused),
// and only when a line changed. Reading never waits: a named pipe or device is no INI file.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

class IniFile {
public:
    // Reads the file when it exists; a missing file is an empty one, and so is one that cannot
    // be read, which save() then refuses to replace.
    explicit IniFile(std::string path);

    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int readInteger(std::string_view section, std::string_view key, int fallback) const;

    void write(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);

    // Saves the lines when a write changed them; the error when the file could not be written.
    [[nodiscard]] std::error_code save() const;
    const std::string& path() const { return path_; }

private:
    // Index of the section's header line, or npos.
    std::size_t findSection(std::string_view section) const;
    std::size_t findKey(std::size_t sectionLine, std::string_view key) const;

    std::string path_;
    std::vector<std::string> lines_;
    bool byteOrderMark_ = false;  // written back as read
    std::error_code readError_;
    bool changed_ = false;
};

}  // namespace platform
