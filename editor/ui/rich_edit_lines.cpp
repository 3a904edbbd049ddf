#include "editor/ui/rich_edit_lines.h"

#include "editor/ui/s_rich_edit.h"

#include <QSignalBlocker>
#include <QTextBlock>

namespace editor {

std::vector<std::string> RichEditLines::lines() const {
    std::vector<std::string> result;
    if (edit_.document()->isEmpty()) return result;
    for (QTextBlock block = edit_.document()->begin(); block.isValid(); block = block.next())
        result.push_back(block.text().toStdString());
    return result;
}

int RichEditLines::lineCount() const {
    return edit_.document()->isEmpty() ? 0 : edit_.document()->blockCount();
}

void RichEditLines::setLines(const std::vector<std::string>& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) text << QString::fromStdString(line);
    const QSignalBlocker blocker(&edit_);
    edit_.setPlainText(text.join(QChar('\n')));
}

}  // namespace editor
