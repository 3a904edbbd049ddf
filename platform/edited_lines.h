#pragma once
// The lines of a text that a window edits (the runner's text editor window, the editor's pane):
// what the window shows of them, and what it hands back. Every line the user left alone comes
// back byte for byte, however the window split or showed it (a mark at the start, U+2029, bytes
// that are no UTF-8); only a changed line is written again, in the text's encoding.
#include "platform/text_encoding.h"

#include <string>
#include <vector>

namespace platform {

class EditedLines {
public:
    explicit EditedLines(std::vector<std::string> lines = {});

    // Valid UTF-8 is shown as UTF-8, any other text as Latin-1, as vorlane shows scripts.
    TextEncoding encoding() const { return encoding_; }
    std::size_t size() const { return lines_.size(); }
    // Line `i` as the window shows it, in UTF-8; a UTF-8 mark at the start of the text is not shown.
    std::string shown(std::size_t i) const;
    // `split[i]`: the window's lines (UTF-8) that line i became when shown; `now`: the window's
    // lines as the user left them. The lines to hand back, in the text's encoding.
    std::vector<std::string> handBack(const std::vector<std::vector<std::string>>& split,
                                      const std::vector<std::string>& now) const;

private:
    std::vector<std::string> lines_;  // the first without the mark
    bool byteOrderMark_ = false;
    TextEncoding encoding_ = TextEncoding::Utf8;
};

}  // namespace platform
