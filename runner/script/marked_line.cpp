/*
 * Holds a line together with a second string that has one mark for each byte and tells where that
 * byte came from. Changes are made to both strings at the same offsets, and the two have to stay
 * equally long. The searches pass over markers that touch outside text, so such text is not read
 * as script syntax.
 */
#include "runner/script/marked_line.h"

#include "platform/text.h"

#include <algorithm>

namespace runner {

// The length comes from text_, as the parameter is already moved from; text_ must therefore be
// declared before marks_.
MarkedLine::MarkedLine(std::string text, Origin origin)
    : text_(std::move(text)), marks_(text_.size(), static_cast<char>(origin)) {}

MarkedLine::MarkedLine(std::string text, std::string marks) : text_(std::move(text)), marks_(std::move(marks)) {}

bool MarkedLine::HoldsOutside(std::size_t from, std::size_t to) const {
    return OriginOf(from, to) != Origin::Script;
}

// Gives the strongest origin in the range: Name before Path before Script. A range past the end
// counts as Script.
Origin MarkedLine::OriginOf(std::size_t from, std::size_t to) const {
    if (from >= marks_.size()) return Origin::Script;
    const std::string_view marks = std::string_view(marks_).substr(from, to == npos ? npos : to - from);
    if (marks.find(static_cast<char>(Origin::Name)) != std::string_view::npos) return Origin::Name;
    if (marks.find(static_cast<char>(Origin::Path)) != std::string_view::npos) return Origin::Path;
    return Origin::Script;
}

std::size_t MarkedLine::FindWith(std::string_view marker, std::size_t from, bool ignoreCase) const {
    if (marker.empty()) return npos;
    for (std::size_t at = from; at + marker.size() <= text_.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; same && k < marker.size(); ++k)
            same = ignoreCase ? platform::UpperCaseChar(text_[at + k]) == platform::UpperCaseChar(marker[k])
                              : text_[at + k] == marker[k];
        // One outside byte is enough to reject a match; the search then goes on at the next byte.
        if (same && !HoldsOutside(at, at + marker.size())) return at;
    }
    return npos;
}

std::size_t MarkedLine::Find(std::string_view marker, std::size_t from) const {
    // Most lines hold no outside text: the plain search answers them.
    if (!HoldsOutside()) return text_.find(marker, from);
    return FindWith(marker, from, false);
}

std::size_t MarkedLine::FindText(std::string_view marker, std::size_t from) const {
    return FindWith(marker, from, true);
}

MarkedLine MarkedLine::Substr(std::size_t at, std::size_t count) const {
    if (at >= text_.size()) return {};
    return MarkedLine(text_.substr(at, count), marks_.substr(at, count));
}

MarkedLine MarkedLine::Trimmed() const {
    const std::string_view trimmed = platform::TrimView(text_);
    // The trimmed view points into text_, so the difference of the pointers is its offset.
    return Substr(static_cast<std::size_t>(trimmed.data() - text_.data()), trimmed.size());
}

void MarkedLine::Replace(std::size_t at, std::size_t count, const MarkedLine& with) {
    text_.replace(at, count, with.text_);
    marks_.replace(at, count, with.marks_);
}

void MarkedLine::ReplaceByResult(std::size_t at, std::size_t count, std::string with) {
    // Read before the text is replaced: one Name byte in the replaced stretch marks the whole
    // result as Name.
    const Origin origin = OriginOf(at, at + count);
    Replace(at, count, MarkedLine(std::move(with), origin));
}

void MarkedLine::Erase(std::size_t at, std::size_t count) {
    text_.erase(at, count);
    marks_.erase(at, count);
}

void MarkedLine::ConvertCase(std::size_t at, std::size_t count, platform::LetterCase to) {
    const std::size_t end = std::min(text_.size(), count == npos ? text_.size() : at + count);
    const std::string_view range = std::string_view(text_).substr(0, end);
    std::string text, marks;
    for (std::size_t i = at; i < end;) {
        const std::size_t before = text.size();
        const std::size_t length = platform::AppendInCase(text, range, i, to);
        // A letter may take more or fewer bytes in the other case, so each new byte gets the mark
        // of the character it came from.
        marks.append(text.size() - before, marks_[i]);
        i += length;
    }
    text_.replace(at, end - at, text);
    marks_.replace(at, end - at, marks);
}

}  // namespace runner
