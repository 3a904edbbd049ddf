#pragma once
// "File transfer...": a small tool window that follows one transfer. Its place is read from
// "Halcrest.ini" each time it is shown and written each time it is hidden.
#include "runner/run/transfer_progress.h"

#include <QDialog>

#include <string>

class QLabel;

namespace runner {

class TfrmTransferDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTransferDialog(std::string iniPath, QWidget* parent = nullptr);
    void setLabels(const TransferLabels& labels);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPoint onScreen(const QRect& client) const;

    std::string iniPath_;
    QLabel* lblFile;
    QLabel* lblTransferred;
    QLabel* lblElapsed;
    QLabel* lblLeft;
    QLabel* lblRate;
};

}  // namespace runner
