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

// The text goes in whole, as fast as the pane takes it. The pane ends a line at U+2029 and a few
// more characters of its own: each line given became the pane's lines that, with one such
// character between each two, hold its length.
std::vector<std::vector<std::string>> RichEditLines::setLines(const std::vector<std::string>& lines) {
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) text << LineText(line);
    {
        const QSignalBlocker blocker(&edit_);
        edit_.setPlainText(text.join(QChar('\n')));
    }
    std::vector<std::vector<std::string>> shownAs(lines.size());
    QTextBlock block = edit_.document()->begin();
    for (qsizetype i = 0; i < text.size() && block.isValid(); ++i) {
        for (qsizetype left = text[i].size();; --left) {
            const QString piece = block.text();
            shownAs[static_cast<std::size_t>(i)].push_back(piece.toStdString());
            left -= piece.size();
            block = block.next();
            if (left <= 0 || !block.isValid()) break;
        }
    }
    return shownAs;
}

}  // namespace editor
