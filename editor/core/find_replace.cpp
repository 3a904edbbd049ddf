#include "editor/core/find_replace.h"

#include <algorithm>

namespace editor {

namespace {

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool IsWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F;
}

bool MatchesAt(std::u16string_view text, std::u16string_view what, std::size_t p, bool matchCase) {
    for (std::size_t i = 0; i < what.size(); ++i) {
        const char16_t a = text[p + i];
        const char16_t b = what[i];
        if (matchCase ? a != b : Upper(a) != Upper(b)) return false;
    }
    return true;
}

}  // namespace

int FindInText(std::u16string_view text, std::u16string_view what, int start, int length, SearchOptions options) {
    if (what.empty() || start < 0 || length <= 0) return -1;
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(start) + static_cast<std::size_t>(length));
    for (std::size_t p = static_cast<std::size_t>(start); p + what.size() <= end; ++p) {
        if (!MatchesAt(text, what, p, options.matchCase)) continue;
        if (options.wholeWord) {
            const std::size_t after = p + what.size();
            if (p > 0 && IsWordChar(text[p - 1])) continue;
            if (after < text.size() && IsWordChar(text[after])) continue;
        }
        return static_cast<int>(p);
    }
    return -1;
}

void FindReplace::dialogShown(const SearchTarget& target) {
    findStart_ = target.selectionStart();
    findLength_ = target.selectionLength() > 0 ? target.selectionLength() : static_cast<int>(target.text().size());
}

int FindReplace::search(const SearchTarget& target, std::u16string_view what, SearchOptions options) const {
    return FindInText(target.text(), what, findStart_, findLength_, options);
}

bool FindReplace::findNext(SearchTarget& target, std::u16string_view what, SearchOptions options) {
    const int p = search(target, what, options);
    if (p < 0) return false;
    target.activate();
    target.select(p, static_cast<int>(what.size()));
    findStart_ = target.selectionStart() + target.selectionLength();
    return true;
}

void FindReplace::replaceMatch(SearchTarget& target, std::u16string_view with) {
    target.replaceSelection(with);
    target.markModified();
    findStart_ = target.selectionStart() + target.selectionLength();
}

ReplaceOutcome FindReplace::replaceOne(SearchTarget& target, std::u16string_view what, std::u16string_view with,
                                       SearchOptions options, const ReplaceQuestion& ask) {
    if (!findNext(target, what, options)) return ReplaceOutcome::NotFound;
    switch (ask(false)) {
    case ReplaceAnswer::Cancel:
        return ReplaceOutcome::Cancelled;
    case ReplaceAnswer::No:
        return ReplaceOutcome::Skipped;
    default:
        replaceMatch(target, with);
        return ReplaceOutcome::Replaced;
    }
}

void FindReplace::replaceAll(SearchTarget& target, std::u16string_view what, std::u16string_view with,
                             SearchOptions options, const ReplaceQuestion& ask) {
    ReplaceAnswer answer = ReplaceAnswer::Yes;
    while (findNext(target, what, options)) {
        if (answer != ReplaceAnswer::All) answer = ask(true);
        if (answer == ReplaceAnswer::Cancel) return;
        if (answer != ReplaceAnswer::No) replaceMatch(target, with);
    }
}

std::string CouldNotFindMessage(std::string_view what) {
    return "Could not find \"" + std::string(what) + "\" in Script.";
}

std::string ReplaceQuestionText(std::string_view what) {
    return "Replace this occurrence of " + std::string(what) + "? ";
}

}  // namespace editor
