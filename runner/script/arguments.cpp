#include "runner/script/arguments.h"

#include "platform/text.h"

#include <algorithm>

namespace runner {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Argument text and the origin of each byte; without marks every byte is the script's own.
// Arguments are found as ranges of it, so splitting a line copies only what it returns.
class Source {
public:
    Source(std::string_view text, std::string_view marks) : text_(text), marks_(marks) {}
    // The line from the 1-based position on, trimmed.
    static Source At(const MarkedLine& line, std::size_t position) {
        const std::size_t start = std::min(position > 0 ? position - 1 : 0, line.size());
        return Source(std::string_view(line.text()).substr(start), std::string_view(line.marks()).substr(start))
            .Trimmed();
    }

    std::size_t size() const { return text_.size(); }
    bool Own(std::size_t at) const { return marks_.empty() || marks_[at] == static_cast<char>(Origin::Script); }
    bool OwnIs(std::size_t at, char c) const { return at < text_.size() && text_[at] == c && Own(at); }
    // The first `c` in the script's own text from `from` on, or npos.
    std::size_t FindOwn(char c, std::size_t from) const {
        for (std::size_t at = text_.find(c, from); at != std::string_view::npos; at = text_.find(c, at + 1))
            if (Own(at)) return at;
        return std::string_view::npos;
    }
    std::size_t SkipBlanks(std::size_t at) const {
        at = std::min(at, text_.size());
        while (at < text_.size() && IsBlank(text_[at])) ++at;
        return at;
    }
    Source Sub(std::size_t from, std::size_t end) const {
        return Source(text_.substr(from, end - from), marks_.empty() ? marks_ : marks_.substr(from, end - from));
    }
    Source Trimmed() const {
        std::size_t from = SkipBlanks(0), end = text_.size();
        while (end > from && IsBlank(text_[end - 1])) --end;
        return Sub(from, end);
    }
    // The text with each pair of single quotes of the script's own text turned into a double
    // quote, and the origin of each of its bytes when `marks` is given.
    std::string PairedQuotes(std::string* marks = nullptr) const {
        if (text_.find("''") == std::string_view::npos) {
            if (marks) *marks = marks_.empty() ? std::string(text_.size(), static_cast<char>(Origin::Script)) : std::string(marks_);
            return std::string(text_);
        }
        std::string text;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const bool pair = OwnIs(i, '\'') && OwnIs(i + 1, '\'');
            text += pair ? '"' : text_[i];
            if (marks) *marks += marks_.empty() || pair ? static_cast<char>(Origin::Script) : marks_[i];
            if (pair) ++i;
        }
        return text;
    }
    MarkedLine Marked() const {
        std::string marks;
        std::string text = PairedQuotes(&marks);
        return MarkedLine(std::move(text), std::move(marks));
    }
    char Delimiter() const { return FindOwn('"', 0) != std::string_view::npos ? '"' : ' '; }

    // The argument that starts at `at` (a non-blank or the end), trimmed, before its quotes are
    // paired; `at` moves to the next one. The text is read as if a blank followed it.
    Source Take(std::size_t& at, char delimiter) const {
        if (at >= text_.size()) return Sub(at, at);
        std::size_t from = at, end;
        if (OwnIs(at, delimiter)) {
            end = FindOwn(delimiter, at + 1);
            // A quoted argument without its closing quote is empty; what follows the quote remains.
            if (end == std::string_view::npos) {
                at = SkipBlanks(at + 1);
                return Sub(at, at);
            }
            ++from;
        } else {
            end = FindOwn(' ', at);
            if (end == std::string_view::npos) end = text_.size();
        }
        at = SkipBlanks(end + 1);
        return Sub(from, end).Trimmed();
    }

private:
    std::string_view text_, marks_;
};

std::pair<Source, Source> FirstTwo(const Source& source) {
    const char delimiter = source.Delimiter();
    std::size_t at = 0;
    const Source first = source.Take(at, delimiter);
    return {first, source.Take(at, delimiter)};
}

std::vector<std::string> ArgumentList(const Source& source) {
    std::vector<std::string> list{""};
    const char delimiter = source.Delimiter();
    for (std::size_t at = 0; at < source.size();) list.push_back(source.Take(at, delimiter).PairedQuotes());
    return list;
}

Source Plain(std::string_view text) { return Source(text, {}).Trimmed(); }

Source Unquoted(Source text) {
    std::size_t from = 0, end = text.size();
    if (text.OwnIs(0, '"')) ++from;
    if (end > from && text.OwnIs(end - 1, '"')) --end;
    return text.Sub(from, end);
}

Source UnquotedPair(Source text) {
    if (text.size() >= 2 && text.OwnIs(0, '"') && text.OwnIs(text.size() - 1, '"')) return text.Sub(1, text.size() - 1);
    return text;
}

}  // namespace

std::string ArgumentText(std::string_view line, std::size_t position) {
    const std::size_t start = position > 0 ? position - 1 : 0;
    return start >= line.size() ? std::string() : platform::Trim(line.substr(start));
}

MarkedLine ArgumentText(const MarkedLine& line, std::size_t position) {
    return line.Substr(position > 0 ? position - 1 : 0).Trimmed();
}

std::pair<std::string, std::string> SplitArguments(std::string_view text) {
    const auto [first, second] = FirstTwo(Plain(text));
    return {first.PairedQuotes(), second.PairedQuotes()};
}

std::pair<std::string, std::string> SplitArguments(const MarkedLine& line, std::size_t position) {
    const auto [first, second] = FirstTwo(Source::At(line, position));
    return {first.PairedQuotes(), second.PairedQuotes()};
}

std::pair<MarkedLine, MarkedLine> SplitMarkedArguments(const MarkedLine& text) {
    const auto [first, second] = FirstTwo(Source::At(text, 1));
    return {first.Marked(), second.Marked()};
}

std::vector<std::string> SplitArgumentList(std::string_view text) { return ArgumentList(Plain(text)); }

std::vector<std::string> SplitArgumentList(const MarkedLine& line, std::size_t position) {
    return ArgumentList(Source::At(line, position));
}

std::string UnquoteArgument(std::string_view text) { return Unquoted(Plain(text)).PairedQuotes(); }

MarkedLine UnquoteArgument(const MarkedLine& line, std::size_t position) {
    return Unquoted(Source::At(line, position)).Marked();
}

std::string UnquoteValue(std::string_view text) { return UnquotedPair(Plain(text)).PairedQuotes(); }

MarkedLine UnquoteValue(const MarkedLine& line, std::size_t position) {
    return UnquotedPair(Source::At(line, position)).Marked();
}

}  // namespace runner
