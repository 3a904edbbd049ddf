#pragma once
// The window shown while the editor starts: borderless, on top, centred, with the version and a
// small animation. The main window removes it once it is shown.
#include <QWidget>

namespace editor {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QString& programFolder, QWidget* parent = nullptr);
};

}  // namespace editor
