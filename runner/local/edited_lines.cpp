/*
 * Holds a text's lines as raw bytes and turns an edited window text back into lines, so that lines
 * left alone keep their exact bytes. The constructor sets the byte order mark aside and detects
 * the encoding; shown decodes a line for display, and handBack compares the window lines each
 * stored line became with those there now, encoding only what changed.
 */
#include "runner/local/edited_lines.h"

#include "platform/text.h"
#include "platform/text_encoding.h"
#include "runner/local/line_matching.h"

namespace runner {

EditedLines::EditedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {
    if (!lines_.empty()) byteOrderMark_ = platform::DropUtf8ByteOrderMark(lines_.front());
    encoding_ = platform::DetectEncoding(lines_);
}

std::string EditedLines::shown(std::size_t i) const { return platform::DecodeLine(lines_.at(i), encoding_); }

std::vector<std::string> EditedLines::handBack(const std::vector<std::vector<std::string>>& split,
                                               const std::vector<std::string>& now) const {
    // The window always holds one line: an empty one left empty is the empty text it was given.
    if (lines_.empty() && now.size() == 1 && now.front().empty()) return {};

    std::vector<std::string> before;
    std::vector<std::size_t> firstOf;
    // firstOf[i] is where line i starts in `before`, with one end entry added after the loop: {a},
    // {b, c} gives 0, 1, 3.
    for (std::size_t i = 0; i < lines_.size() && i < split.size(); ++i) {
        firstOf.push_back(before.size());
        before.insert(before.end(), split[i].begin(), split[i].end());
    }
    firstOf.push_back(before.size());
    constexpr std::size_t kGone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> movedTo(before.size(), kGone);
    for (const auto& [from, to] : KeptLines(before, now)) movedTo[from] = to;

    // A line is unchanged when every window line it became is still there, one after the other.
    std::vector<std::size_t> unchangedLineAt(now.size(), kGone);
    std::vector<bool> partOfUnchanged(now.size(), false);
    for (std::size_t line = 0; line + 1 < firstOf.size(); ++line) {
        const std::size_t first = firstOf[line], end = firstOf[line + 1];
        // If {b, c} comes back as x, c, the line counts as changed as a whole, and x and c are
        // encoded as two new lines.
        bool unchanged = first < end && movedTo[first] != kGone;
        for (std::size_t j = first + 1; unchanged && j < end; ++j) unchanged = movedTo[j] == movedTo[j - 1] + 1;
        if (!unchanged) continue;
        unchangedLineAt[movedTo[first]] = line;
        for (std::size_t j = first; j < end; ++j) partOfUnchanged[movedTo[j]] = true;
    }

    std::vector<std::string> lines;
    for (std::size_t j = 0; j < now.size(); ++j) {
        // A line shown as several goes back once, at its first window line; its other window lines
        // are skipped.
        if (unchangedLineAt[j] != kGone) {
            lines.push_back(lines_[unchangedLineAt[j]]);
        } else if (!partOfUnchanged[j]) {
            lines.push_back(EncodeEditedLine(now[j], encoding_));
        }
    }
    // The mark goes to whatever line is first now, as the old first line may be gone.
    if (byteOrderMark_ && !lines.empty()) lines.front().insert(0, platform::kUtf8ByteOrderMark);
    return lines;
}

std::string EncodeEditedLine(std::string_view utf8, platform::TextEncoding encoding) {
    if (encoding == platform::TextEncoding::Utf8) return std::string(utf8);
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = std::max<std::size_t>(1, platform::Utf8SequenceLength(utf8, i));
        // Only U+0080 to U+00FF fit one byte here: C3 A9 becomes E9. Other sequences are copied as
        // they are.
        if (length == 2 && lead <= 0xC3) {
            bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        } else {
            bytes.append(utf8.substr(i, length));
        }
        i += length;
    }
    return bytes;
}

}  // namespace runner
