#pragma once
// Desktop Entry files (freedesktop.org), the Linux form of shell links: the "[Desktop Entry]"
// group with string values escaped (\s \n \t \r \\) and an Exec line whose arguments are each
// quoted, so that no name can add arguments or reach a shell.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace editor {

class DesktopEntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DesktopEntry {
    // Keys of the "[Desktop Entry]" group in the order written; values unescaped.
    std::vector<std::pair<std::string, std::string>> keys;

    void set(const std::string& key, const std::string& value);
    std::optional<std::string> get(std::string_view key) const;
};

// A string value as the file holds it. Control bytes other than LF, TAB and CR cannot be stored.
std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view text);

// The unescaped Exec value: every argument in double quotes, with ", `, $ and \ escaped by a
// backslash and % doubled; `fieldCode` (such as "%F") follows unquoted when given.
std::string ExecLine(const std::vector<std::string>& arguments, std::string_view fieldCode = {});
// The arguments of an unescaped Exec value, field codes left out.
std::vector<std::string> SplitExecLine(std::string_view exec);

std::string FormatDesktopEntry(const DesktopEntry& entry);
// Raises DesktopEntryError when the text holds no "[Desktop Entry]" group.
DesktopEntry ParseDesktopEntry(std::string_view text);

// Written under a temporary name and renamed; raises DesktopEntryError on failure.
void WriteDesktopEntryFile(const std::string& path, const DesktopEntry& entry, unsigned mode = 0644);
DesktopEntry ReadDesktopEntryFile(const std::string& path);

}  // namespace editor
