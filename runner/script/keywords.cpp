/*
 * Finds a line's command by testing the rows of the shared table one after another.
 */
#include "runner/script/keywords.h"

#include "platform/text.h"

namespace runner {

namespace {

constexpr KeywordRow kKeywords[] = {
#define KEYWORD_ROW(keyword, code, number, body) {keyword, code},
#include "runner/script/keyword_table.inc"
#undef KEYWORD_ROW
};

}  // namespace

std::span<const KeywordRow> CommandKeywords() { return kKeywords; }

TScriptCommand MatchCommand(std::string_view line) {
    if (line.empty() || line.front() == ';' || line.front() == ':') return cmdUnknown;
    // The first match wins, so a keyword that begins with a shorter one must stand above it in the
    // table.
    for (const auto& row : kKeywords)
        if (platform::StartsWithText(line, row.keyword)) return row.code;
    return cmdUnknown;
}

}  // namespace runner
