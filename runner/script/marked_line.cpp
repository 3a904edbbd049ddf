#include "runner/script/marked_line.h"

#include "platform/text.h"

#include <algorithm>

namespace runner {

MarkedLine::MarkedLine(std::string text, bool outside)
    : text_(std::move(text)), marks_(text_.size(), outside ? '\1' : '\0') {}

bool MarkedLine::HoldsOutside(std::size_t from, std::size_t to) const {
    if (from >= marks_.size()) return false;
    const auto end = marks_.begin() + static_cast<std::ptrdiff_t>(std::min(to, marks_.size()));
    return std::find(marks_.begin() + static_cast<std::ptrdiff_t>(from), end, '\1') != end;
}

std::size_t MarkedLine::FindWith(std::string_view marker, std::size_t from, bool ignoreCase) const {
    if (marker.empty()) return npos;
    for (std::size_t at = from; at + marker.size() <= text_.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; same && k < marker.size(); ++k)
            same = ignoreCase ? platform::UpperCaseChar(text_[at + k]) == platform::UpperCaseChar(marker[k])
                              : text_[at + k] == marker[k];
        if (same && !HoldsOutside(at, at + marker.size())) return at;
    }
    return npos;
}

std::size_t MarkedLine::Find(std::string_view marker, std::size_t from) const {
    // Most lines hold no outside text: the plain search answers them.
    if (marks_.find('\1') == npos) return text_.find(marker, from);
    return FindWith(marker, from, false);
}

std::size_t MarkedLine::FindText(std::string_view marker, std::size_t from) const {
    return FindWith(marker, from, true);
}

void MarkedLine::Replace(std::size_t at, std::size_t count, const MarkedLine& with) {
    text_.replace(at, count, with.text_);
    marks_.replace(at, count, with.marks_);
}

void MarkedLine::ReplaceByResult(std::size_t at, std::size_t count, std::string with) {
    const bool outside = HoldsOutside(at, at + count);
    Replace(at, count, MarkedLine(std::move(with), outside));
}

void MarkedLine::Erase(std::size_t at, std::size_t count) {
    text_.erase(at, count);
    marks_.erase(at, count);
}

void MarkedLine::Convert(std::size_t at, std::size_t count, char (*convert)(char)) {
    const std::size_t end = std::min(text_.size(), count == npos ? text_.size() : at + count);
    for (std::size_t i = at; i < end; ++i) text_[i] = convert(text_[i]);
}

}  // namespace runner
