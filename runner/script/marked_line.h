#pragma once
// A line while it is expanded, each byte marked when its text came from outside: a listed name,
// a local file name, a server's reply. Markers ("%%", "[DATE:", a function's name, its "(", ","
// and ")") are found only in the script's own text, so outside text is taken literally: a file
// named %%PASSWORD%%.txt stays that name. Functions still work on outside text as arguments.
#include <cstddef>
#include <string>
#include <string_view>

namespace runner {

class MarkedLine {
public:
    static constexpr std::size_t npos = std::string::npos;

    MarkedLine() = default;
    // All of `text` marked as the script's own, or all as outside.
    explicit MarkedLine(std::string text, bool outside = false);

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    // Does any byte from `from` up to `to` come from outside?
    bool HoldsOutside(std::size_t from = 0, std::size_t to = npos) const;

    // The first `marker` at or after `from` lying wholly in the script's own text, or npos;
    // FindText compares in upper case.
    std::size_t Find(std::string_view marker, std::size_t from = 0) const;
    std::size_t FindText(std::string_view marker, std::size_t from = 0) const;

    void Replace(std::size_t at, std::size_t count, const MarkedLine& with);
    // Replaced by `with`, outside when any of the replaced bytes was (a result made from outside text).
    void ReplaceByResult(std::size_t at, std::size_t count, std::string with);
    void Erase(std::size_t at, std::size_t count);
    // Each byte from `at` converted in place; its mark stays.
    void Convert(std::size_t at, std::size_t count, char (*convert)(char));

private:
    std::size_t FindWith(std::string_view marker, std::size_t from, bool ignoreCase) const;

    std::string text_;
    std::string marks_;  // one byte per text byte: 1 outside, 0 the script's own
};

}  // namespace runner
