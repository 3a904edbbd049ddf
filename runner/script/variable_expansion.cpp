#include "runner/script/variable_expansion.h"

#include "platform/text.h"

namespace runner {

namespace {

void ExpandReferences(std::string& line, std::string_view open, std::string_view close,
                      const TScriptVariables& variables, ExpansionBudget& budget) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = line.find(open, from);
        if (start == std::string::npos) return;
        const std::size_t nameStart = start + open.size();
        const std::size_t end = line.find(close, nameStart);
        if (end == std::string::npos) return;
        const std::string value = variables.ReferenceValue(platform::Trim(line.substr(nameStart, end - nameStart)));
        line.replace(start, end + close.size() - start, value);
        budget.Replaced(line);
        from = SearchAgainFrom(start, open.size());
    }
}

}  // namespace

std::string ExpandVariables(std::string line, const TScriptVariables& variables, ExpansionBudget& budget) {
    ExpandReferences(line, "[%%", "%%]", variables, budget);
    ExpandReferences(line, "%%", "%%", variables, budget);
    return line;
}

}  // namespace runner
