#include "editor/core/keyword_colouring.h"

#include "editor/core/syntax_check.h"
#include "platform/text.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

// Keywords that colour also when a longer word follows them directly (IFFY, LETTER, GOTOX).
constexpr std::array<std::string_view, 23> kColourWithoutBlank{
    "CHMOD ",        "GENERATELOCALNAME ", "GENERATEREMOTENAME ", "GETIFNEW ",
    "GETIFNEWER ",   "GETIFOLDER ",        "GETTREE ",            "GOTO ",
    "IF ",           "INCREMENTAL-GET ",   "INCREMENTAL-SEND ",   "INPUT ",
    "LET ",          "LOCAL-COPY ",        "LOCAL-EXEC ",         "LOCAL-EXECANDWAIT ",
    "LOCAL-MD ",     "MESSAGE ",           "SENDIFNEWER ",        "SENDIFOLDER ",
    "SENDTREE ",     "WAITFORFILE ",       "WAITSECONDS ",
};

std::vector<std::string_view> BuildColourKeywords() {
    std::vector<std::string_view> list;
    for (std::string_view k : CheckKeywords()) {
        const bool drop = std::find(kColourWithoutBlank.begin(), kColourWithoutBlank.end(), k) !=
                          kColourWithoutBlank.end();
        list.push_back(drop ? k.substr(0, k.size() - 1) : k);
    }
    return list;
}

std::size_t LeadingTrimmed(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && static_cast<unsigned char>(line[n]) <= 32) ++n;
    return n;
}

}  // namespace

std::span<const std::string_view> ColourKeywords() {
    static const std::vector<std::string_view> list = BuildColourKeywords();
    return list;
}

int HighlightLength(std::string_view keyword) {
    int length = static_cast<int>(keyword.size());
    if (!keyword.empty() && (keyword.back() == ' ' || keyword.back() == '=' || keyword.back() == '('))
        --length;
    return length;
}

std::vector<ColourRange> ColourLine(std::string_view line) {
    const std::string text = platform::Trim(line);
    if (text.empty()) return {};
    const int lineLength = static_cast<int>(line.size());

    if (text.front() == ';') return {{0, lineLength, LineFormat::Comment}};

    int start = 0;
    int length = 0;
    if (text.front() == ':') {
        start = static_cast<int>(line.find(':'));
        length = static_cast<int>(text.size());
    } else {
        std::string_view best;
        for (std::string_view k : ColourKeywords())
            if (k.size() > best.size() && platform::StartsWithText(text, k)) best = k;
        if (best.empty()) return {};
        start = static_cast<int>(LeadingTrimmed(line));
        length = HighlightLength(best);
    }
    return {{start, length, LineFormat::Keyword},
            {start + length, std::max(0, lineLength - start - length), LineFormat::WindowText}};
}

std::vector<std::vector<ColourRange>> ColourAllLines(std::span<const std::string_view> lines) {
    std::vector<std::vector<ColourRange>> result;
    result.reserve(lines.size());
    for (std::string_view line : lines) result.push_back(ColourLine(line));
    return result;
}

}  // namespace editor
