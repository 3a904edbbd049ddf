/*
 * Turns a list of keys into the text of a desktop entry file and back. On the way out, ExecLine
 * quotes the arguments of a command and FormatDesktopEntry then escapes that value like any other,
 * so an Exec value carries two layers of escaping. On the way in, ParseDesktopEntry takes off the
 * outer layer and SplitExecLine the inner one, and that order must be kept. The functions for
 * whole files wrap these steps and report failures as DesktopEntryError.
 */
#include "editor/core/desktop_entry.h"

#include "platform/file_replace.h"

#include <fstream>
#include <sstream>

namespace editor {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";

bool IsFieldCode(std::string_view argument) {
    return argument.size() == 2 && argument[0] == '%' &&
           std::string_view("fFuUdDnNickvm").find(argument[1]) != std::string_view::npos;
}

// CR is stripped at the end only, where a file with CR LF line ends leaves it, since getline
// splits at LF alone.
std::string TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

void DesktopEntry::set(const std::string& key, const std::string& value) {
    // Replacing the value in place keeps the key's position in the written file and avoids a
    // second pair of the same name.
    for (auto& [name, stored] : keys)
        if (name == key) {
            stored = value;
            return;
        }
    keys.emplace_back(key, value);
}

std::optional<std::string> DesktopEntry::get(std::string_view key) const {
    for (const auto& [name, value] : keys)
        if (name == key) return value;
    return std::nullopt;
}

std::string EscapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The parser trims blanks around a value, so " a b " is stored as "\sa b\s": the outer
        // blanks become \s and the inner one stays plain.
        const bool edge = i == 0 || i + 1 == value.size();
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += edge ? "\\s" : " "; break;  // blanks at the ends would be trimmed
        default:
            // The cast matters: where char is signed, the bytes of UTF-8 letters are negative and
            // would count as control characters.
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                throw DesktopEntryError("A desktop entry cannot hold the control character " +
                                        std::to_string(static_cast<unsigned char>(c)));
            out += c;
        }
    }
    return out;
}

std::string UnescapeValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps its backslash, so "\;" comes out unchanged.
        default: out += '\\'; out += text[i];
        }
    }
    return out;
}

std::string ExecLine(const std::vector<std::string>& arguments, std::string_view fieldCode) {
    std::string line;
    for (const auto& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += '"';
        for (char c : argument) {
            // The argument a$b%c becomes "a\$b%%c" here; FormatDesktopEntry later doubles the
            // backslash for the file.
            if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
            if (c == '%') line += '%';
            line += c;
        }
        line += '"';
    }
    if (!fieldCode.empty()) line += " " + std::string(fieldCode);
    return line;
}

std::vector<std::string> SplitExecLine(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    auto finish = [&] {
        // A quoted "%f" is a real argument and stays, while a bare %f is a placeholder and is
        // dropped. Testing inArgument instead of the length of current keeps an empty "" and adds
        // nothing for a run of blanks.
        if (inArgument && !(IsFieldCode(current) && !quoted)) arguments.push_back(current);
        current.clear();
        inArgument = quoted = false;
    };
    bool inQuotes = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < exec.size()) current += exec[++i];
            else if (c == '"') inQuotes = false;
            else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') current += exec[++i];
            else current += c;
        } else if (c == ' ' || c == '\t') {
            finish();
        } else if (c == '"') {
            inArgument = quoted = inQuotes = true;
        } else {
            inArgument = true;
            if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
            current += c;
        }
    }
    finish();
    return arguments;
}

std::string FormatDesktopEntry(const DesktopEntry& entry) {
    std::string text = std::string(kGroup) + "\n";
    for (const auto& [key, value] : entry.keys) text += key + "=" + EscapeValue(value) + "\n";
    return text;
}

DesktopEntry ParseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool found = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (trimmed.front() == '[') {
            inGroup = trimmed == kGroup;
            found = found || inGroup;
            continue;
        }
        std::size_t equals = trimmed.find('=');
        if (!inGroup || equals == std::string::npos) continue;
        std::string key = TrimBlanks(trimmed.substr(0, equals));
        // The first of two equal keys wins, unlike in set. Trimming has to come before unescaping,
        // or the blanks that \s restores at the ends would be lost.
        if (!entry.get(key)) entry.keys.emplace_back(key, UnescapeValue(TrimBlanks(trimmed.substr(equals + 1))));
    }
    if (!found) throw DesktopEntryError("Not a desktop entry");
    return entry;
}

void WriteDesktopEntryFile(const std::string& path, const DesktopEntry& entry, unsigned mode) {
    // The text is built before the replacement starts, so a refused control character raises its
    // error while the old file is still untouched.
    if (auto error = platform::ReplaceFileContents(path, FormatDesktopEntry(entry), mode))
        throw DesktopEntryError("Cannot write " + path + ": " + error.message());
}

DesktopEntry ReadDesktopEntryFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DesktopEntryError("Cannot read " + path);
    std::ostringstream content;
    content << file.rdbuf();
    return ParseDesktopEntry(content.str());
}

}  // namespace editor
