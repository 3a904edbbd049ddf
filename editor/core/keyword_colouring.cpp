/*
 * Turns script lines into column ranges for the pane. ColourLine trims the line, lets its first
 * character choose between comment, label and keyword, and for a keyword takes the longest match
 * from ColourKeywords, a list built once from the runner's command table plus the editor-only
 * words. ColourAllLines calls it line by line, and nothing carries over from one line to the next.
 */
#include "editor/core/keyword_colouring.h"

#include "editor/core/syntax_check.h"
#include "platform/text.h"
#include "runner/script/keywords.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

// Commands whose keyword colours also when a longer word follows it directly (IFFY, LETTER,
// GOTOX): the check's keyword without its trailing blank.
constexpr std::array<runner::TScriptCommand, 23> kColourWithoutBlank{
    runner::cmdChmod, runner::cmdGenerateLocalName, runner::cmdGenerateRemoteName, runner::cmdGetIfNew,
    runner::cmdGetIfNewer, runner::cmdGetIfOlder, runner::cmdGetTree, runner::cmdGoto, runner::cmdIf,
    runner::cmdIncrementalGet, runner::cmdIncrementalSend, runner::cmdInput, runner::cmdLet, runner::cmdLocalCopy,
    runner::cmdLocalExec, runner::cmdLocalExecAndWait, runner::cmdLocalMd, runner::cmdMessage,
    runner::cmdSendIfNewer, runner::cmdSendIfOlder, runner::cmdSendTree, runner::cmdWaitForFile,
    runner::cmdWaitSeconds,
};

std::vector<std::string_view> BuildColourKeywords() {
    std::vector<std::string_view> list;
    for (const auto& row : runner::CommandKeywords()) {
        std::string_view keyword = CheckKeyword(row);
        // Drops the last character whatever it is, so a command belongs in kColourWithoutBlank
        // only while its check keyword ends in a blank.
        if (std::ranges::find(kColourWithoutBlank, row.code) != kColourWithoutBlank.end()) keyword.remove_suffix(1);
        list.push_back(keyword);
    }
    const auto editorOnly = EditorOnlyKeywords();
    list.insert(list.end(), editorOnly.begin(), editorOnly.end());
    return list;
}

std::size_t LeadingTrimmed(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && static_cast<unsigned char>(line[n]) <= 32) ++n;
    return n;
}

}  // namespace

std::span<const std::string_view> ColourKeywords() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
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
        // Only trimmed characters precede this colon, so the first one in the raw line is the
        // label's. "  :top " gives start 2 and length 4, leaving one plain column.
        start = static_cast<int>(line.find(':'));
        length = static_cast<int>(text.size());
    } else {
        std::string_view best;
        // The longest match wins whatever the list order; on equal length the earlier entry stays.
        for (std::string_view k : ColourKeywords())
            if (k.size() > best.size() && platform::StartsWithText(text, k)) best = k;
        if (best.empty()) return {};
        // Ranges count columns of the raw line, so the blanks that Trim removed are added back
        // here.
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
