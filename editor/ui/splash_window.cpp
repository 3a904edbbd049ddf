#include "editor/ui/splash_window.h"

#include "editor/ui/animation_label.h"
#include "editor/ui/screen_centre.h"

#include <QGridLayout>
#include <QLabel>

namespace editor {

SplashWindow::SplashWindow(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("SplashForm");
    setFixedSize(262, 94);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QGridLayout(this);
    auto* version = new QLabel("Version 2.50 Commercial release");
    QFont font("Times New Roman", 10);
    font.setBold(true);
    version->setFont(font);
    layout->addWidget(version, 0, 0);
    auto* animation = new AnimationLabel(programFolder, "working");
    animation->setObjectName("Animate1");
    layout->addWidget(animation, 0, 1, Qt::AlignRight | Qt::AlignTop);
    auto* preparing = new QLabel("Preparing application...");
    preparing->setStyleSheet("color: #303090; font-weight: bold;");
    layout->addWidget(preparing, 1, 0, 1, 2);
    animation->start();

    CentreOnScreen(*this);
}

}  // namespace editor
