/*
 * Holds a text's original lines while their decoded form is edited, then builds the new lines so
 * that untouched ones return with their original bytes and only the others are encoded. The
 * constructor takes off a byte order mark and settles the encoding that shown and handBack share.
 * handBack needs, for each original line, the window lines it was split into.
 */
#include "platform/edited_lines.h"

#include "platform/line_matching.h"
#include "platform/text.h"
#include "platform/text_encoding.h"

namespace platform {

EditedLines::EditedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {
    if (!lines_.empty()) byteOrderMark_ = DropUtf8ByteOrderMark(lines_.front());
    encoding_ = DetectEncoding(lines_);
}

std::string EditedLines::shown(std::size_t i) const { return DecodeLine(lines_.at(i), encoding_); }

std::vector<std::string> EditedLines::handBack(const std::vector<std::vector<std::string>>& split,
                                               const std::vector<std::string>& now) const {
    // The window always holds one line: an empty one left empty is the empty text it was given.
    if (lines_.empty() && now.size() == 1 && now.front().empty()) return {};

    std::vector<std::string> before;
    std::vector<std::size_t> firstOf;
    for (std::size_t i = 0; i < lines_.size() && i < split.size(); ++i) {
        // Line i owns the pieces from firstOf[i] up to, not including, firstOf[i + 1]: splits of
        // 1, 3 and 2 pieces give 0, 1, 4 and the closing 6 added below.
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
        bool unchanged = first < end && movedTo[first] != kGone;
        // A line inserted between two pieces moves them from 4, 5 to 4, 6, so the original counts
        // as changed.
        for (std::size_t j = first + 1; unchanged && j < end; ++j) unchanged = movedTo[j] == movedTo[j - 1] + 1;
        if (!unchanged) continue;
        unchangedLineAt[movedTo[first]] = line;
        for (std::size_t j = first; j < end; ++j) partOfUnchanged[movedTo[j]] = true;
    }

    std::vector<std::string> lines;
    for (std::size_t j = 0; j < now.size(); ++j) {
        // The original goes out once, where its first piece stands; its later pieces match neither
        // branch and add nothing.
        if (unchangedLineAt[j] != kGone) {
            lines.push_back(lines_[unchangedLineAt[j]]);
        } else if (!partOfUnchanged[j]) {
            lines.push_back(EncodeLine(now[j], encoding_));
        }
    }
    if (byteOrderMark_ && !lines.empty()) lines.front().insert(0, kUtf8ByteOrderMark);
    return lines;
}

}  // namespace platform
