/*
 * Finds where the arguments of the current command begin and fetches items from a split argument
 * list.
 */
#include "runner/commands/keyword_arguments.h"

#include "platform/exception.h"
#include "runner/script/arguments.h"

namespace runner {

std::size_t ArgumentsPosition(const CommandContext& context) {
    for (const KeywordRow& row : CommandKeywords())
        if (row.code == context.code) return row.keyword.size() + 1;
    // Without a keyword row the position lies just past the line's end.
    return context.line.size() + 1;
}

const std::string& ArgumentListItem(const std::vector<std::string>& list, std::size_t index) {
    if (index >= list.size()) throw platform::Exception("List index out of bounds (" + std::to_string(index) + ")");
    return list[index];
}

}  // namespace runner
