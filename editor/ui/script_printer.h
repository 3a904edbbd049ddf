#pragma once
// Prints the editor text: every page carries the editor's header (date and time, "Subject:",
// "Filename:" between two rules), the document title at the top right and "Page n" at the
// bottom right under a border line.
#include <QString>

class QPrinter;
class QTextDocument;

namespace editor {

// Prints all of `text` on `printer`; returns the number of pages printed.
int PrintScriptText(QPrinter& printer, const QTextDocument& text, const QString& currentScript);

}  // namespace editor
