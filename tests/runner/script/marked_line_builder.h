#pragma once
// A marked line made of pieces, each from the script or from outside.
#include "runner/script/marked_line.h"

#include <string>
#include <utility>
#include <vector>

namespace runner {

inline MarkedLine Pieces(const std::vector<std::pair<std::string, Origin>>& pieces) {
    std::string text, marks;
    for (const auto& [piece, origin] : pieces) {
        text += piece;
        marks.append(piece.size(), static_cast<char>(origin));
    }
    return MarkedLine(std::move(text), std::move(marks));
}

}  // namespace runner
