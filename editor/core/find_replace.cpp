/*
 * Searches UTF-16 text and drives the find and replace commands on a SearchTarget. The free
 * functions find a match in a plain string, while FindReplace keeps the range and moves its start
 * past each match or inserted text. dialogShown has to set that range first, since its initial
 * length of 0 finds nothing. replaceAll searches one snapshot of the text and converts between
 * snapshot and target positions with a running shift.
 */
#include "editor/core/find_replace.h"

#include "platform/letter_case.h"

#include <algorithm>

namespace editor {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character at `text[i]` and its length; a lone surrogate is a character of its own.
char32_t CharacterAt(std::u16string_view text, std::size_t i, std::size_t& length) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        length = 2;
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    length = 1;
    return text[i];
}

bool IsCharacterBoundary(std::u16string_view text, std::size_t i) {
    // Only the gap between the two halves of a surrogate pair is no boundary; both ends of the
    // text are.
    return i == 0 || i >= text.size() || !(IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]));
}

bool IsWordChar(char16_t c) {
    // Every unit above 0x7F counts as part of a word, so accented letters and surrogate halves do
    // not end one.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F;
}

bool SameLetter(char32_t a, char32_t b) {
    using platform::LetterCase;
    return a == b || platform::LetterInCase(a, LetterCase::Upper) == platform::LetterInCase(b, LetterCase::Upper);
}

// The length of the match of `what` at `text[p]` that ends by `end`, or 0 when there is none.
std::size_t MatchLengthAt(std::u16string_view text, std::u16string_view what, std::size_t p, std::size_t end,
                          bool matchCase) {
    if (matchCase) {
        // `end - p` is unsigned, so p must not lie beyond `end`; the loop in FindInText ensures
        // this. That loop also checks the boundary at the start, leaving only the end to be
        // checked here.
        const bool same = what.size() <= end - p && text.substr(p, what.size()) == what;
        return same && IsCharacterBoundary(text, p + what.size()) ? what.size() : 0;
    }
    // Text and search string advance separately, because two characters equal in upper case may
    // take different numbers of units.
    std::size_t i = p;
    for (std::size_t k = 0; k < what.size();) {
        if (i >= end) return 0;
        std::size_t inText = 0;
        std::size_t inWhat = 0;
        if (!SameLetter(CharacterAt(text, i, inText), CharacterAt(what, k, inWhat))) return 0;
        i += inText;
        k += inWhat;
    }
    // A surrogate pair that straddles `end` carries i past it, and such a match is rejected.
    return i <= end ? i - p : 0;
}

}  // namespace

TextMatch FindInText(std::u16string_view text, std::u16string_view what, int start, int length,
                     SearchOptions options, CharacterBefore before) {
    if (what.empty() || start < 0 || length <= 0) return {};
    // Adding as size_t avoids int overflow, and the range may reach beyond the text.
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(start) + static_cast<std::size_t>(length));
    for (std::size_t p = static_cast<std::size_t>(start); p < end; ++p) {
        if (!IsCharacterBoundary(text, p)) continue;
        const std::size_t n = MatchLengthAt(text, what, p, end, options.matchCase);
        if (n == 0) continue;
        if (options.wholeWord) {
            if (static_cast<int>(p) == before.at ? IsWordChar(before.character) : p > 0 && IsWordChar(text[p - 1]))
                continue;
            // Looks at the whole text, not just the range, so a range that ends inside a word does
            // not turn its first part into a whole word.
            if (p + n < text.size() && IsWordChar(text[p + n])) continue;
        }
        return {static_cast<int>(p), static_cast<int>(n)};
    }
    return {};
}

void FindReplace::dialogShown(const SearchTarget& target) {
    findStart_ = target.selectionStart();
    // With the caret at 10 in a text of 50 units, the range is 10 to 60 and the search clips it to
    // 50. It does not wrap round to the beginning.
    findLength_ = target.selectionLength() > 0 ? target.selectionLength() : static_cast<int>(target.text().size());
}

TextMatch FindReplace::next(std::u16string_view text, int shift, std::u16string_view what, SearchOptions options,
                            CharacterBefore before) const {
    // findStart_ counts in the target as it now reads, so the shift is subtracted for the snapshot
    // and added back to the result.
    TextMatch match = FindInText(text, what, findStart_ - shift, findLength_, options, before);
    if (match.found()) match.start += shift;
    return match;
}

void FindReplace::selectMatch(SearchTarget& target, TextMatch match) {
    target.activate();
    target.select(match.start, match.length);
    findStart_ = target.selectionStart() + target.selectionLength();
}

bool FindReplace::findNext(SearchTarget& target, std::u16string_view what, SearchOptions options) {
    const TextMatch match = next(target.text(), 0, what, options);
    if (!match.found()) return false;
    selectMatch(target, match);
    return true;
}

ReplaceOutcome FindReplace::replaceOne(SearchTarget& target, std::u16string_view what, std::u16string_view with,
                                       SearchOptions options, const ReplaceQuestion& ask) {
    if (!findNext(target, what, options)) return ReplaceOutcome::NotFound;
    switch (ask(false)) {
    case ReplaceAnswer::Cancel:
        return ReplaceOutcome::Cancelled;
    case ReplaceAnswer::No:
        return ReplaceOutcome::Skipped;
    // Yes and All both replace just this match. The target collapses the selection after the
    // inserted text, so the next search starts behind it.
    default:
        target.replace({{target.selectionStart(), target.selectionLength()}}, with, false);
        target.markModified();
        findStart_ = target.selectionStart() + target.selectionLength();
        return ReplaceOutcome::Replaced;
    }
}

// The text is read once: everything from FindStart on still stands as read, moved by what the
// replacements so far added or removed; only the character before the end of the last replaced
// match may differ, and a whole word is judged by the text as it now reads. The matches after All
// are replaced in one edit.
void FindReplace::replaceAll(SearchTarget& target, std::u16string_view what, std::u16string_view with,
                             SearchOptions options, const ReplaceQuestion& ask) {
    const std::u16string text = target.text();
    const int inserted = static_cast<int>(with.size());
    int shift = 0;
    bool replacedBefore = false;
    std::vector<TextMatch> afterAll;
    CharacterBefore before;
    ReplaceAnswer answer = ReplaceAnswer::Yes;
    // Replacing "a" by "xyz" in "a b a": the first match at 0 sets shift to 2 and findStart_ to 3.
    // The next search starts at 1 in the snapshot, finds 4 and returns 6, the second match's place
    // after the first replacement.
    for (TextMatch match = next(text, shift, what, options, before); match.found();
         match = next(text, shift, what, options, before)) {
        if (answer != ReplaceAnswer::All) {
            selectMatch(target, match);
            answer = ask(true);
            if (answer == ReplaceAnswer::Cancel) break;
            if (answer == ReplaceAnswer::No) continue;
        }
        const int startInText = match.start - shift;
        const char16_t beforeMatch = startInText == before.at ? before.character
                                     : startInText > 0       ? text[static_cast<std::size_t>(startInText - 1)]
                                                             : u' ';
        // Matters when matches touch: replacing the whole word "-" by "x" in "--" gives "x-",
        // because the second "-" now follows a letter. An empty replacement passes on the
        // character that stood before the match.
        before = {startInText + match.length, with.empty() ? beforeMatch : with.back()};
        shift += inserted - match.length;
        findStart_ = match.start + inserted;
        if (answer == ReplaceAnswer::All) {
            // The target is not touched yet, but shift and findStart_ already count this
            // replacement, so the collected starts fit what SearchTarget::replace expects.
            afterAll.push_back(match);
            continue;
        }
        target.replace({match}, with, replacedBefore);
        replacedBefore = true;
        target.markModified();
    }
    // Reached after Cancel too, in which case replacements already confirmed stay in the text.
    if (afterAll.empty()) return;
    target.replace(afterAll, with, replacedBefore);
    target.markModified();
}

std::string CouldNotFindMessage(std::string_view what) {
    return "Could not find \"" + std::string(what) + "\" in Script.";
}

std::string ReplaceQuestionText(std::string_view what) {
    return "Replace this occurrence of " + std::string(what) + "? ";
}

}  // namespace editor
