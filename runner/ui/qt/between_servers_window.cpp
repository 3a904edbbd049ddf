/*
 * Passes each trace line to the base memo first and then appends it to a read-only text widget.
 */
#include "runner/ui/qt/between_servers_window.h"

#include "runner/ui/qt/plain_text.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace runner {

QtBetweenServersWindow::QtBetweenServersWindow() : window_(std::make_unique<QWidget>()) {
    window_->setWindowTitle("Between Servers");
    window_->resize(434, 240);
    auto* layout = new QVBoxLayout(window_.get());
    layout->addStretch(1);
    // A child of window_, which deletes it; memo_ only borrows the pointer.
    memo_ = new QPlainTextEdit(window_.get());
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    layout->addWidget(memo_, 3);
}

// Defined here because unique_ptr needs the complete QWidget to delete it, and the header only
// declares the class.
QtBetweenServersWindow::~QtBetweenServersWindow() = default;

void QtBetweenServersWindow::addLine(const std::string& line) {
    BetweenServersMemo::addLine(line);
    memo_->appendPlainText(FromBytes(line));
}

}  // namespace runner
