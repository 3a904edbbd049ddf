#pragma once
// Runs the scripting wizard from the editor's menu and presses "Finish" once it shows modally,
// with "Do not dial up!" ticked.
#include "editor/ui/main_window.h"
#include "editor/ui/script_wizard_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace editortest {

inline void RunWizardToFinish(editor::MainWindow& window) {
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* wizard = qobject_cast<editor::ScriptWizardWindow*>(QApplication::activeModalWidget())) {
            wizard->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            wizard->findChild<QPushButton*>("BitBtn1")->click();
        }
    });
    timer.start();
    window.action("actionScriptingWizard")->trigger();
    timer.stop();
}

}  // namespace editortest
