/*
 * Lays out a small white window of fixed size with a caption, an animation from the program folder
 * and a version line fitted to the width. The constructor does all the work, starting the
 * animation and centring the window, so the caller only has to show it.
 */
#include "editor/ui/splash_window.h"

#include "editor/ui/animation_label.h"
#include "editor/ui/screen_centre.h"

#include <QGridLayout>
#include <QFontMetrics>
#include <QLabel>

namespace editor {

SplashWindow::SplashWindow(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashForm");
    setFixedSize(262, 94);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* layout = new QGridLayout(this);
    auto* preparing = new QLabel("Preparing application...");
    preparing->setStyleSheet("color: #303090; font-weight: bold;");
    layout->addWidget(preparing, 0, 0);
    auto* animation = new AnimationLabel(programFolder, "working");
    animation->setObjectName("Animate1");
    layout->addWidget(animation, 0, 1, Qt::AlignRight | Qt::AlignTop);
    auto* version = new QLabel("Version 2.50 Commercial release");
    version->setObjectName("Version");
    // The window's width is fixed; a serif wider than Times New Roman gets a smaller size.
    QFont font("Times New Roman", 10);
    font.setBold(true);
    const QMargins margins = layout->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    // Measures the bold text and takes off one point at a time, from 10 down to 6 at the least.
    // With side margins of 9 pixels, the text has 262 - 18 = 244 pixels.
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(version->text()) > room)
        font.setPointSize(font.pointSize() - 1);
    version->setFont(font);
    layout->addWidget(version, 1, 0, 1, 2);
    animation->start();

    CentreOnScreen(*this);
}

}  // namespace editor
