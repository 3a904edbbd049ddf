#pragma once
// "Syntax check commands...": checks the pane's lines, selects the first failing line and
// reports the result in an information box.
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace editor {

class TSRichEdit;

void RxSpeedButton6Click(TSRichEdit& edit, const std::vector<std::string>& dialEntries,
                         const std::function<void(const QString& text)>& inform);

}  // namespace editor
