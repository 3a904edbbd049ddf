#pragma once
// The command codes of the script language and its keyword rows, both made from the one table in
// keyword_table.inc.
#include <span>
#include <string_view>

namespace runner {

enum TScriptCommand : int {
    cmdUnknown = -1,
#define KEYWORD_ROW(keyword, code, number, body) code = number,
#include "runner/script/keyword_table.inc"
#undef KEYWORD_ROW
};

struct KeywordRow {
    std::string_view keyword;
    TScriptCommand code;
};

// The table's rows, in the order they are tested.
std::span<const KeywordRow> CommandKeywords();

// The command of a prepared line: cmdUnknown for comments, labels and lines no keyword matches.
TScriptCommand MatchCommand(std::string_view line);

}  // namespace runner
