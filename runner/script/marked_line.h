#pragma once
// A line while it is expanded, each byte marked with where its text came from: the script, a
// name from outside (a listed name, a local file name, a server's reply) or a path from outside
// (the current folders, a generated local name). Markers ("%%", "[DATE:", a function's name, its
// "(", "," and ")") and argument quoting are found only in the script's own text, so outside text
// is taken literally: a file named %%PASSWORD%%.txt or a"b stays that name. Functions still work
// on outside text as arguments.
#include "platform/letter_case.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace runner {

enum class Origin : char { Script = 0, Name = 1, Path = 2 };

class MarkedLine {
public:
    static constexpr std::size_t npos = std::string::npos;

    MarkedLine() = default;
    // All of `text` from one origin.
    explicit MarkedLine(std::string text, Origin origin = Origin::Script);
    // `marks` holds one Origin per byte of `text`.
    MarkedLine(std::string text, std::string marks);

    const std::string& text() const { return text_; }
    const std::string& marks() const { return marks_; }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    Origin OriginAt(std::size_t at) const { return static_cast<Origin>(marks_[at]); }
    // Does any byte from `from` up to `to` come from outside?
    bool HoldsOutside(std::size_t from = 0, std::size_t to = npos) const;
    // The origin of a result made from those bytes: Name when any is a name, else Path when any
    // is a path.
    Origin OriginOf(std::size_t from = 0, std::size_t to = npos) const;

    // The first `marker` at or after `from` lying wholly in the script's own text, or npos;
    // FindText compares in upper case.
    std::size_t Find(std::string_view marker, std::size_t from = 0) const;
    std::size_t FindText(std::string_view marker, std::size_t from = 0) const;

    MarkedLine Substr(std::size_t at, std::size_t count = npos) const;
    // Without blanks and control characters at either end.
    MarkedLine Trimmed() const;

    void Replace(std::size_t at, std::size_t count, const MarkedLine& with);
    // Replaced by `with`, from outside when any of the replaced bytes was (a result made from
    // outside text).
    void ReplaceByResult(std::size_t at, std::size_t count, std::string with);
    void Erase(std::size_t at, std::size_t count);
    // The characters from `at` in that letter case (platform::AppendInCase); each keeps its mark.
    void ConvertCase(std::size_t at, std::size_t count, platform::LetterCase to);

private:
    std::size_t FindWith(std::string_view marker, std::size_t from, bool ignoreCase) const;

    std::string text_;
    std::string marks_;  // one Origin per text byte
};

}  // namespace runner
