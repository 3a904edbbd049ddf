/*
 * Turns the text of one root key into a list of keys in memory and back again. Parse cuts the text
 * into lines, decodes headers with Unescape and values with ParseValueLine, and stores both
 * through findOrAdd and SetValue, which callers use for their own changes too, so two spellings of
 * a name are merged in one place. Format writes the list in its stored order, with Escape as the
 * counterpart of Unescape. Lookups are linear scans, and the spelling stored first is the one that
 * stays.
 */
#include "platform/registry_file.h"

#include "platform/letter_case.h"

#include <cstdio>

namespace platform {

namespace {

// The loop reads unsigned char because a signed one would make bytes from 0x80 up negative and so
// count them as control bytes; as it is, UTF-8 text passes unchanged. A newline becomes \x0A,
// which is what lets Parse split the file at raw newlines.
std::string Escape(std::string_view text) {
    std::string escaped;
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
            escaped += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Holds the backslash, the x, two digits and the ending NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            escaped += hex;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

// Gives -1 for a character that is no hex digit; callers test for that before they calculate with
// the result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads escaped bytes from `at` up to (not including) `end`; nullopt on a broken escape.
std::optional<std::string> Unescape(std::string_view text, std::size_t& at, char end) {
    // `at` is the caller's cursor. On success it stands on the end character, not past it; after
    // nullopt its position means nothing.
    std::string plain;
    while (at < text.size() && text[at] != end) {
        char c = text[at++];
        if (c != '\\') {
            plain += c;
            continue;
        }
        if (at >= text.size()) return std::nullopt;
        c = text[at++];
        if (c == '\\' || c == '"') {
            plain += c;
        } else if (c == 'x' && at + 1 < text.size() && HexDigit(text[at]) >= 0 && HexDigit(text[at + 1]) >= 0) {
            // Both digits were checked above, so \x41 gives 4 * 16 + 1 = 65, the letter A.
            plain += static_cast<char>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    // A quoted text must have its closing quote. With '\0' as `end`, as Parse passes for a header,
    // running to the end of the text is the normal finish.
    if (at >= text.size() && end != '\0') return std::nullopt;
    return plain;
}

std::optional<std::string> QuotedAt(std::string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    ++at;
    auto plain = Unescape(text, at, '"');
    if (plain) ++at;
    return plain;
}

// Exactly eight digits are taken, so the number cannot overflow 32 bits: 0000001F gives 1 * 16 +
// 15 = 31.
std::optional<std::uint32_t> Dword(std::string_view digits) {
    if (digits.size() != 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

// `"name"=type:data`
std::optional<std::pair<std::string, RegistryValue>> ParseValueLine(std::string_view line) {
    std::size_t at = 0;
    auto name = QuotedAt(line, at);
    if (!name || at >= line.size() || line[at] != '=') return std::nullopt;
    // The search starts after the equals sign, past the quoted name, and the type ends at the
    // first colon, so colons in the name or the text do no harm. In "Path"=expand_sz:"a:b" the
    // equals sign is at 6, the colon found is at 16, and the data starts at 17.
    const std::size_t colon = line.find(':', ++at);
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view type = line.substr(at, colon - at);
    at = colon + 1;
    RegistryValue value;
    if (type == "dword") {
        auto number = Dword(line.substr(at));
        if (!number) return std::nullopt;
        value = {RegistryValueType::Dword, {}, *number};
        return std::pair{*name, value};
    }
    if (type == "sz") {
        value.type = RegistryValueType::String;
    } else if (type == "expand_sz") {
        value.type = RegistryValueType::ExpandString;
    } else {
        return std::nullopt;
    }
    auto text = QuotedAt(line, at);
    // Anything after the closing quote, even a blank, makes the line unreadable.
    if (!text || at != line.size()) return std::nullopt;
    value.text = *text;
    return std::pair{*name, value};
}

std::string FormatValue(const RegistryValue& value) {
    switch (value.type) {
        case RegistryValueType::String: return "sz:\"" + Escape(value.text) + "\"";
        case RegistryValueType::ExpandString: return "expand_sz:\"" + Escape(value.text) + "\"";
        case RegistryValueType::Dword: {
            char digits[9];
            std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value.number));
            return std::string("dword:") + digits;
        }
    }
    return {};
}

}  // namespace

std::string NormaliseKeyPath(std::string_view path) {
    std::string normal;
    std::size_t start = 0;
    // `<=` lets an empty last part have its turn, which adds nothing. For \Software\\Acme the
    // parts are empty, Software, empty and Acme, and the result is Software\Acme.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) {
            if (!normal.empty()) normal += '\\';
            normal += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return normal;
}

RegistryKeys RegistryKeys::Parse(std::string_view text) {
    RegistryKeys keys;
    // Points into the vector inside `keys`. That vector grows only through findOrAdd in the header
    // branch, which sets this pointer anew at once; adding keys anywhere else in the loop could
    // leave it dangling.
    RegistryKey* current = nullptr;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Moved on before the line is looked at, so that `continue` below cannot read the same
        // line again.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The title line that Format writes is skipped here as a comment, so the root name in it
        // is not checked.
        if (line.empty() || line.front() == ';') continue;
        const auto broken = [&] {
            return ERegistryException("Registry file line " + std::to_string(lineNumber) + " is not readable");
        };
        if (line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') throw broken();
            const std::string_view inner = line.substr(1, line.size() - 2);
            std::size_t at = 0;
            auto path = Unescape(inner, at, '\0');
            // A raw NUL byte inside the brackets stops Unescape early; the leftover shows in `at`,
            // and the header is refused rather than cut short.
            if (!path || at != inner.size()) throw broken();
            current = &keys.findOrAdd(*path);
            continue;
        }
        auto value = ParseValueLine(line);
        // A value before the first header has no key to go to and is refused like a broken line.
        if (!value || !current) throw broken();
        SetValue(*current, value->first, value->second);
    }
    return keys;
}

// Comment lines are not kept by Parse, so a file that is read and saved has just this title line.
// A key without values still gets its header and so survives the round trip.
std::string RegistryKeys::Format(std::string_view rootName) const {
    std::string text = "; Halcrest registry: " + std::string(rootName) + "\n";
    for (const RegistryKey& key : keys_) {
        text += "[" + Escape(key.path) + "]\n";
        for (const auto& [name, value] : key.values) text += "\"" + Escape(name) + "\"=" + FormatValue(value) + "\n";
    }
    return text;
}

// The pointer leads into the list and is good until findOrAdd adds a key, which may move the
// elements.
const RegistryKey* RegistryKeys::find(std::string_view path) const {
    const std::string normal = NormaliseKeyPath(path);
    for (const RegistryKey& key : keys_)
        if (SameLetters(key.path, normal)) return &key;
    return nullptr;
}

RegistryKey& RegistryKeys::findOrAdd(std::string_view path) {
    std::string normal = NormaliseKeyPath(path);
    for (RegistryKey& key : keys_)
        if (SameLetters(key.path, normal)) return key;
    keys_.push_back({std::move(normal), {}});
    return keys_.back();
}

std::optional<RegistryValue> RegistryKeys::ValueOf(const RegistryKey& key, std::string_view name) {
    for (const auto& [valueName, value] : key.values)
        if (SameLetters(valueName, name)) return value;
    return std::nullopt;
}

// Replacing keeps the place and the spelling of the stored name; only a new name is appended.
void RegistryKeys::SetValue(RegistryKey& key, std::string_view name, const RegistryValue& value) {
    for (auto& [valueName, stored] : key.values)
        if (SameLetters(valueName, name)) {
            stored = value;
            return;
        }
    key.values.emplace_back(std::string(name), value);
}

}  // namespace platform
