#include "platform/fields.h"

#include "platform/text.h"

#include <vector>

namespace platform {

int FieldCount(std::string_view text, char separator) {
    std::string shortened = TrimRight(text);
    if (shortened.empty()) return 0;
    int count = 1;
    for (char c : shortened)
        if (c == separator) ++count;
    return count;
}

std::string GetField(int n, std::string_view text, char separator) {
    if (n < 1 || n > FieldCount(text, separator)) return {};
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find(separator, start) + 1;
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    return std::string(text.substr(start, end - start));
}

std::string SetField(int n, std::string_view text, std::string_view value, char separator) {
    int count = std::max(FieldCount(text, separator), n);
    std::string result;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) result += separator;
        result += (i == n) ? std::string(value) : GetField(i, text, separator);
    }
    return result;
}

namespace {

std::string ReplaceOncePerOccurrence(std::string_view text, std::string_view oldText,
                                     std::string_view newText) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t p; (p = FindText(text, oldText, from)) != std::string_view::npos;
         from = p + oldText.size()) {
        result.append(text.substr(from, p - from));
        result.append(newText);
    }
    result.append(text.substr(from));
    return result;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    if (oldText.empty()) return std::string(text);
    // A new text that holds the old one would be found again for ever: replace each once.
    if (FindText(newText, oldText) != std::string_view::npos)
        return ReplaceOncePerOccurrence(text, oldText, newText);

    // Replacing restarts the search at the beginning, so text that a replacement moves next
    // to earlier text is searched again. Nothing before the last match can match anew unless
    // it reaches into the inserted text, so the search resumes just before it.
    std::string result(text);
    std::size_t budget = 64 * (text.size() + 16);
    std::size_t from = 0;
    for (std::size_t p; (p = FindText(result, oldText, from)) != std::string::npos;) {
        if (budget-- == 0) return ReplaceOncePerOccurrence(text, oldText, newText);
        result.replace(p, oldText.size(), newText);
        from = p + 1 > oldText.size() ? p + 1 - oldText.size() : 0;
    }
    return result;
}

namespace {

std::vector<std::string> TrimmedParts(std::string_view text) {
    std::vector<std::string> parts;
    int count = FieldCount(text, '.');
    for (int i = 1; i <= count; ++i) parts.push_back(Trim(GetField(i, text, '.')));
    return parts;
}

std::string JoinParts(const std::vector<std::string>& parts) {
    std::string result;
    for (const auto& part : parts) {
        if (!result.empty()) result += '.';
        result += part;
    }
    return result;
}

std::string PartOrEmpty(const std::vector<std::string>& parts, std::size_t index) {
    return index < parts.size() ? parts[index] : std::string();
}

}  // namespace

// Positions in rename masks count characters, so a letter of several bytes is never cut.
std::string RenameByMask(std::string_view name, std::string_view mask, char wildcard) {
    auto nameParts = TrimmedParts(name);
    std::vector<std::string> firstPass;
    auto maskParts = TrimmedParts(mask);
    for (std::size_t i = 0; i < maskParts.size(); ++i) {
        const std::string& part = maskParts[i];
        std::size_t p = part.find(wildcard);
        if (p == std::string::npos) {
            firstPass.push_back(part);
            continue;
        }
        std::string namePart = PartOrEmpty(nameParts, i);
        firstPass.push_back(part.substr(0, p) + namePart.substr(CharacterOffset(namePart, CharacterCount(part.substr(0, p)))));
    }

    auto secondPass = TrimmedParts(JoinParts(firstPass));
    for (std::size_t i = 0; i < secondPass.size(); ++i) {
        const std::string namePart = PartOrEmpty(nameParts, i);
        const std::string& maskPart = secondPass[i];
        std::string part;
        // A "?" beyond the end of the old name's part has nothing to take and is dropped.
        std::size_t at = 0;  // the same character of the old name's part
        for (std::size_t k = 0; k < maskPart.size(); k += CharacterLength(maskPart, k)) {
            const std::size_t taken = at < namePart.size() ? CharacterLength(namePart, at) : 0;
            if (maskPart[k] != '?')
                part.append(maskPart, k, CharacterLength(maskPart, k));
            else
                part.append(namePart, at, taken);
            at += taken;
        }
        secondPass[i] = part;
    }
    return JoinParts(secondPass);
}

}  // namespace platform
