#pragma once
// How listing bytes become lines, in one pass as they arrive: the data connection's line
// reader splits them at LF, and the saved "Remote.dir" splits each saved line again where a
// reload of the file would (CR LF, LF or CR).
#include <string>
#include <string_view>

namespace ftpclient {

// Splits received bytes into lines piece by piece; a line may be cut between two pieces at any
// byte. A line loses its line end: CR LF from a line longer than two characters, else the LF;
// shorter lines stay as they came. A last line without a line end counts only when the data
// connection ended normally.
class ReceivedLineSplitter {
public:
    // Calls line(text) for every line the piece completes; the text lives until line returns.
    template <typename OnLine>
    void Feed(std::string_view piece, OnLine&& line) {
        for (std::size_t lineFeed; (lineFeed = piece.find('\n')) != std::string_view::npos;) {
            std::string_view whole = piece.substr(0, lineFeed + 1);
            piece.remove_prefix(lineFeed + 1);
            if (partial_.empty()) {
                line(WithoutLineEnd(whole));
            } else {
                partial_.append(whole);
                line(WithoutLineEnd(partial_));
                partial_.clear();
            }
        }
        partial_.append(piece);
    }

    // The data has ended; `dataEnded` is false when it was cut off.
    template <typename OnLine>
    void Finish(bool dataEnded, OnLine&& line) {
        if (dataEnded && !partial_.empty()) line(std::string_view(partial_));
        partial_.clear();
    }

private:
    static std::string_view WithoutLineEnd(std::string_view line) {
        if (line.size() > 2) line.remove_suffix(line[line.size() - 2] == '\r' ? 2 : 1);
        return line;
    }

    std::string partial_;  // the start of a line whose end has not come yet
};

// Calls line(text) for each line that a reload of the saved raw line gives: the file holds it
// followed by CR LF, and line ends inside it split it too.
template <typename OnLine>
void ForEachReloadedLine(std::string_view raw, OnLine&& line) {
    for (std::size_t at = 0, end = 0;; ++end) {
        if (end == raw.size()) {
            line(raw.substr(at));
            return;
        }
        if (raw[end] != '\r' && raw[end] != '\n') continue;
        line(raw.substr(at, end - at));
        if (raw[end] == '\r' && end + 1 < raw.size() && raw[end + 1] == '\n') ++end;
        at = end + 1;
    }
}

}  // namespace ftpclient
