/*
 * Checks the editor's lines against the syntax rules and the known dial-up entries. An error moves
 * the caret to its line and selects that line; the result is reported through `inform` either way.
 */
#include "editor/ui/syntax_check_command.h"

#include "editor/core/syntax_check.h"
#include "editor/ui/editor_services.h"
#include "editor/ui/rich_edit_lines.h"
#include "editor/ui/s_rich_edit.h"

#include <QTextBlock>
#include <QTextCursor>

namespace editor {

void RxSpeedButton6Click(TSRichEdit& edit, const std::vector<std::string>& dialEntries,
                         const std::function<void(const QString& text)>& inform) {
    const std::vector<std::string> lines = RichEditLines(edit).lines();
    SyntaxCheckResult result;
    CheckSyntax(lines, dialEntries, result);
    if (result.SyntaxErrorFound) {
        edit.GotoLine(result.SyntaxErrorLine);
        // GotoLine() must come first, because the block is found from the caret's new line.
        const QTextBlock block = edit.document()->findBlockByNumber(edit.CaretLine());
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.text().size(), QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    }
    inform(MessageText(SyntaxCheckMessage(result, lines)));
}

}  // namespace editor
