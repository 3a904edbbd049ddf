/*
 * Cuts listing lines into words and columns and converts words to numbers. The optional-returning
 * conversions share one strict parser, so a word counts as a number only if all of it does.
 * Results are either copies or views into the caller's text, and those views are valid only as
 * long as that text is.
 */
#include "ftpclient/listing/listing_words.h"

#include "platform/text.h"

#include <charconv>
#include <algorithm>

namespace ftpclient {

namespace {

std::string_view TrimView(std::string_view text) {
    // The cast keeps bytes above 127 from turning negative where char is signed, so they are not
    // trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
    bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is removed by hand; without this test
    // "+-5" would read as -5.
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters ("12a") and overflow both give nothing, never a partial or clipped
    // value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> IntegerOf(std::string_view text) { return NumberOf<int>(text); }
std::optional<std::int64_t> Int64Of(std::string_view text) { return NumberOf<std::int64_t>(text); }

std::optional<std::int64_t> GroupedInt64Of(std::string_view text) {
    if (auto plain = Int64Of(text)) return plain;
    std::size_t first = text.find_first_of(",.");
    // The leading group needs one to three plain digits, so "1234,567", ",123" and "-1,234" are
    // refused.
    if (first == std::string_view::npos || first > 3 || !IsNumber(text.substr(0, first))) return std::nullopt;
    std::string digits(text.substr(0, first));
    // Each step covers a separator and three digits. For "1,234,567" the separators are at 1 and 5
    // and the result is 1234567; "1,23" and "1,234.567" fail.
    for (std::size_t at = first; at < text.size(); at += 4) {
        std::string_view group = text.substr(at + 1, 3);
        if (text[at] != text[first] || group.size() != 3 || !IsNumber(group)) return std::nullopt;
        digits += group;
    }
    return Int64Of(digits);
}

bool IsNumberGroup(std::string_view word, char separator, int parts) {
    for (int part = 0; part < parts; ++part) {
        std::size_t digits = std::find_if_not(word.begin(), word.end(), IsDigit) - word.begin();
        if (digits == 0) return false;
        word.remove_prefix(digits);
        if (part + 1 < parts) {
            if (!word.starts_with(separator)) return false;
            word.remove_prefix(1);
        }
    }
    return word.empty();
}

bool IsBlank(std::string_view text) { return TrimView(text).empty(); }

std::string_view Columns(std::string_view text, std::size_t from, std::size_t count) {
    // Testing from >= 1 first keeps from - 1 from wrapping around at 0.
    return from >= 1 && from - 1 < text.size() ? text.substr(from - 1, count) : std::string_view();
}

std::string ListingWord(std::string_view line, int n) {
    std::string_view rest = TrimView(line);
    for (int i = 0;; ++i) {
        std::size_t blank = rest.find(' ');
        if (i == n) return std::string(rest.substr(0, blank));
        if (blank == std::string_view::npos) return {};
        // The trimmed rest cannot end in a blank, so another word always follows and
        // find_first_not_of succeeds.
        rest.remove_prefix(rest.find_first_not_of(' ', blank));
    }
}

// The word is a view into line, so callers can work out its position from data().
std::string_view NextWord(std::string_view line, std::size_t& at) {
    std::size_t start = std::min(line.find_first_not_of(' ', at), line.size());
    at = std::min(line.find(' ', start), line.size());
    return line.substr(start, at - start);
}

std::string WordsFrom(std::string_view line, int n, bool oneWord) {
    std::string_view rest = line;
    for (int i = 0; i < n; ++i) {
        std::size_t blank = rest.find(' ');
        if (blank == std::string_view::npos) return {};
        rest = TrimView(rest.substr(blank + 1));
    }
    // With n of 0 the line has not been trimmed, so a leading blank gives an empty first word
    // here, unlike in ListingWord.
    if (oneWord) rest = rest.substr(0, rest.find(' '));
    return std::string(TrimView(rest));
}

int WordToInt(std::string_view line, int n) {
    return IntegerOf(WordsFrom(line, n, true)).value_or(-1);
}

std::string TextAfterWord(std::string_view line, std::string_view word) {
    std::size_t found = word.empty() ? std::string_view::npos : line.find(word);
    // Counts the word plus one more character: in "Jan 10 file" the word "10" is found at 4, so 7
    // characters go and "file" remains.
    std::size_t skip = (found == std::string_view::npos ? 0 : found + 1) + word.size();
    return std::string(TrimView(line.substr(std::min(skip, line.size()))));
}

std::string StripLinkTarget(std::string_view name) {
    return std::string(TrimView(name.substr(0, name.find("->"))));
}

std::size_t LastIndexOf(std::string_view part, std::string_view text) {
    // Near the end substr comes back shorter than part and so cannot match. The 1-based result is
    // also the 0-based index just behind a one-character part.
    for (std::size_t position = text.size(); position >= 1; --position)
        if (text.substr(position - 1, part.size()) == part) return position;
    return 0;
}

int MonthNumber(std::string_view month) {
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (platform::SameText(month, kMonths[i])) return i + 1;
    return -1;
}

}  // namespace ftpclient
