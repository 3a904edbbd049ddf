/*
 * Shows a dialog and serves the runner's pump and Qt's events in turn until the dialog is hidden
 * or the run is interrupted.
 */
#include "runner/ui/qt/modal_run.h"

#include <QCoreApplication>
#include <QDialog>

namespace runner {

int RunModal(QDialog& dialog, platform::EventPump& pump, const WaitsInterrupted& interrupted) {
    dialog.setModal(true);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    while (dialog.isVisible() && !interrupted()) {
        pump.waitPass(platform::Millis(20));
        QCoreApplication::processEvents();
    }
    // Still visible here means interrupted; a dialog the user closed keeps its own result.
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

}  // namespace runner
