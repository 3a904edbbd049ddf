#include "editor/ui/rich_edit_lines.h"

#include "editor/ui/s_rich_edit.h"

#include <QSignalBlocker>
#include <QStringDecoder>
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

namespace {

// A byte-order mark that begins a line is text: only the loader drops the one before the file.
QString LineText(const std::string& line) {
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace

void RichEditLines::setLines(const std::vector<std::string>& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) text << LineText(line);
    const QSignalBlocker blocker(&edit_);
    edit_.setPlainText(text.join(QChar('\n')));
}

}  // namespace editor
