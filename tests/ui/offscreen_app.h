#pragma once
// The one QApplication of the window tests, on Qt's offscreen platform.
#include <QApplication>

namespace uitest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: input devices that Qt makes during a test are its children, and at exit
    // they would be torn down after Qt's own device registry.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace uitest
