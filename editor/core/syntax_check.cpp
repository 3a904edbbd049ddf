/*
 * Checks a script line by line against a list of known line beginnings and words the result for a
 * message box. The list comes from the runner's keyword table, with two rows altered and a few
 * words added, so a keyword added to that table is known here too. CheckSyntax records the first
 * failing line in the result, and SyntaxCheckMessage turns that result and the same lines into
 * text.
 */
#include "editor/core/syntax_check.h"

#include "editor/core/dial_entries.h"
#include "editor/core/text_tools.h"
#include "platform/text.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

// The runner matches these only with "=" and without the blank; the editor checks them looser
// and stricter, and adds the words the runner handles outside its keyword dispatch.
constexpr std::string_view kTransTimeout = "TRANSTIMEOUT";
// The trailing blank counts: lines are trimmed before the comparison, so a bare "#INCLUDE" does
// not match this keyword.
constexpr std::string_view kInclude = "#INCLUDE ";
constexpr std::array<std::string_view, 4> kEditorOnly{"ENDIF", "ALLPARAMS ", "PINGON", "PINGOFF"};

std::vector<std::string_view> BuildCheckKeywords() {
    std::vector<std::string_view> list;
    for (const auto& row : runner::CommandKeywords()) list.push_back(CheckKeyword(row));
    list.insert(list.end(), kEditorOnly.begin(), kEditorOnly.end());
    return list;
}

constexpr std::string_view kDialEntry = "DIALENTRY=";

}  // namespace

// Without its "=", TRANSTIMEOUT matches both "TRANSTIMEOUT=60" and "TRANSTIMEOUT 60".
std::string_view CheckKeyword(const runner::KeywordRow& row) {
    if (row.code == runner::cmdTransTimeout) return kTransTimeout;
    if (row.code == runner::cmdInclude) return kInclude;
    return row.keyword;
}

std::span<const std::string_view> EditorOnlyKeywords() { return kEditorOnly; }

std::span<const std::string_view> CheckKeywords() {
    static const std::vector<std::string_view> list = BuildCheckKeywords();
    return list;
}

void CheckSyntax(std::span<const std::string> lines, const std::vector<std::string>& dialEntries,
                 SyntaxCheckResult& result) {
    if (result.SyntaxErrorFound) return;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text = platform::Trim(lines[i]);
        // An empty line is turned into a comment, which also makes the call of front() below
        // valid.
        if (text.empty()) text = ";";
        if (text.front() == ';' || text.front() == ':') continue;

        const auto keywords = CheckKeywords();
        // Only the beginning is compared, so a longer word that starts with a keyword passes as
        // well.
        const bool known = std::any_of(keywords.begin(), keywords.end(), [&](std::string_view k) {
            return platform::StartsWithText(text, k);
        });
        // For DialEntry="Home" the value looked up is Home, without quotes. This test comes before
        // the keyword test, so a missing entry is reported with its own text.
        if (platform::StartsWithText(text, kDialEntry)) {
            const std::string value = TrimQuotes(platform::Trim(std::string_view(text).substr(kDialEntry.size())));
            if (FindDialEntry(dialEntries, value) == -1) {
                result.SyntaxErrorText = std::string(DialEntryNotFound);
                result.SyntaxErrorFound = true;
                result.SyntaxErrorLine = static_cast<int>(i);
                return;
            }
        }
        // SyntaxErrorText is not set here; SyntaxCheckMessage takes an empty text to mean an
        // unknown keyword. The caller must therefore clear the text along with the flag.
        if (!known) {
            result.SyntaxErrorFound = true;
            result.SyntaxErrorLine = static_cast<int>(i);
            return;
        }
    }
}

std::string SyntaxCheckMessage(const SyntaxCheckResult& result, std::span<const std::string> lines) {
    if (!result.SyntaxErrorFound)
        return "No errors found in script!\r\rNote: Command parameters are not validated.\r"
               "Try executing the script for such validations!";
    // Guards against lines that changed since the check: an index past the end shows an empty
    // line.
    const std::size_t index = static_cast<std::size_t>(result.SyntaxErrorLine);
    const std::string line = index < lines.size() ? lines[index] : std::string();
    if (result.SyntaxErrorText.empty())
        return "Errors occured in this line:\r\r" + line + "\r\rPlease correct and try again!";
    return "Error found: " + result.SyntaxErrorText + "\r\r" + line + "\r\rPlease correct and try again!";
}

}  // namespace editor
