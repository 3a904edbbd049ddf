#pragma once
// The one QApplication of the window tests, on Qt's offscreen platform.
#include <QApplication>

namespace uitest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

}  // namespace uitest
