/*
 * Shows the progress of a dial in one window that is used again for each dial. showDialling stores
 * the cancel handler, clears the last status and shows the window, which leads to showEvent, where
 * the animation is loaded. hideEvent stops and frees it again. Cancel calls the stored handler and
 * then hides the window, which is not destroyed.
 */
#include "runner/ui/qt/dial_up_window.h"

#include "runner/ui/qt/plain_text.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>

namespace runner {

TfrmDialUpWindow::TfrmDialUpWindow(std::string animationFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      animationFolder_(std::move(animationFolder)) {
    setObjectName("frmDialUp");
    setWindowTitle("Dial up to provider...");
    auto* layout = new QGridLayout(this);
    DialAnimation = new QLabel(this);
    DialAnimation->setObjectName("DialAnimation");
    layout->addWidget(DialAnimation, 0, 0, 2, 1);
    layout->addWidget(new QLabel("Status:", this), 0, 1);
    lblStatus = PlainLabel(this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumWidth(220);
    layout->addWidget(lblStatus, 1, 1);
    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    layout->addWidget(btnCancel, 2, 1, Qt::AlignRight);
    // The hint comes from the layout, so the widgets must be in it by now.
    setFixedSize(sizeHint());
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // The handler is empty until the first showDialling, and calling an empty std::function
        // throws.
        if (onCancel_) onCancel_();
        closeWindow();
    });
}

void TfrmDialUpWindow::showDialling(const std::string& caption, std::function<void()> onCancel) {
    onCancel_ = std::move(onCancel);
    SetPlainCaption(*this, caption);
    lblStatus->clear();
    show();
    // Subtracting half the window's own size centres it: on a free area of 1920 by 1040 at the
    // origin, a 300 by 120 window goes to 959 - 149 = 810 and 519 - 59 = 460.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void TfrmDialUpWindow::setStatus(const std::string& status) {
    lblStatus->setText(FromBytes(status));
}

void TfrmDialUpWindow::closeWindow() { hide(); }

void TfrmDialUpWindow::showEvent(QShowEvent* event) {
    // The GIF has precedence. A missing file is passed over and one that QMovie cannot read is
    // deleted, so movie_ ends up either valid or null.
    for (const char* name : {"dialup.gif", "dialup.avi"}) {
        const QString path = QString::fromStdString(animationFolder_) + "/" + name;
        if (!QFileInfo::exists(path)) continue;
        movie_ = new QMovie(path, QByteArray(), this);
        if (movie_->isValid()) break;
        delete movie_;
        movie_ = nullptr;
    }
    DialAnimation->setVisible(movie_ != nullptr);
    if (movie_) {
        DialAnimation->setMovie(movie_);
        movie_->start();
    }
    QDialog::showEvent(event);
}

void TfrmDialUpWindow::hideEvent(QHideEvent* event) {
    if (movie_) {
        movie_->stop();
        // The label lets go of the movie before it is deleted.
        DialAnimation->setMovie(nullptr);
        delete movie_;
        movie_ = nullptr;
    }
    DialAnimation->hide();
    QDialog::hideEvent(event);
}

}  // namespace runner
