#pragma once
// The editor's keyword check of a script: every line is empty, a comment, a label or begins
// with a keyword the language knows; a "DIALENTRY=" line names an entry of the phone book.
// Parameters are not examined.
#include "runner/script/keywords.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// A row of the language's keyword table as the check knows it: the row's keyword, but
// "TRANSTIMEOUT" without its "=" and "#INCLUDE " with a blank.
std::string_view CheckKeyword(const runner::KeywordRow& row);

// The block and parameter words the runner handles before its keyword dispatch.
std::span<const std::string_view> EditorOnlyKeywords();

// Every row's check keyword, then the editor-only words.
std::span<const std::string_view> CheckKeywords();

struct SyntaxCheckResult {
    bool SyntaxErrorFound = false;
    int SyntaxErrorLine = 0;      // zero-based; meaningful only while SyntaxErrorFound
    std::string SyntaxErrorText;  // empty for a line without a keyword
};

inline constexpr std::string_view DialEntryNotFound = "Dial entry not found!";

// Stops at the first failing line. Returns at once when `result` already holds an error, so
// the caller clears it first.
void CheckSyntax(std::span<const std::string> lines, const std::vector<std::string>& dialEntries,
                 SyntaxCheckResult& result);

// The text of the message box that reports the check (CR line breaks).
std::string SyntaxCheckMessage(const SyntaxCheckResult& result, std::span<const std::string> lines);

}  // namespace editor
