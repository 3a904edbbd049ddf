/*
 * Replaces variable references in a line, in place, one kind of bracket after the other. Each
 * replacement is reported to the budget, as the loop itself sets no limit on a value that refers
 * to itself.
 */
#include "runner/script/variable_expansion.h"

#include "platform/text.h"

namespace runner {

namespace {

void ExpandReferences(MarkedLine& line, std::string_view open, std::string_view close,
                      const TScriptVariables& variables, ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = line.Find(open, from);
        if (start == MarkedLine::npos) return;
        const std::size_t nameStart = start + open.size();
        const std::size_t end = line.Find(close, nameStart);
        if (end == MarkedLine::npos) return;
        // The closing marker is searched again, as it may open the next reference.
        if (line.HoldsOutside(nameStart, end)) {
            // Outside text never names the variable to read.
            from = end;
            continue;
        }
        const MarkedLine value =
            variables.ReferenceValue(platform::Trim(std::string_view(line.text()).substr(nameStart, end - nameStart)));
        line.Replace(start, end + close.size() - start, value);
        budget.Replaced(line.text());
        from = SearchAgainFrom(start, open.size());
    }
}

}  // namespace

void ExpandVariables(MarkedLine& line, const TScriptVariables& variables, ExpansionBudget& budget) {
    // The bracketed form goes first: with A = 5, "[%%A%%]" becomes "5", while the plain pass would
    // leave "[5]".
    ExpandReferences(line, "[%%", "%%]", variables, budget);
    ExpandReferences(line, "%%", "%%", variables, budget);
}

}  // namespace runner
