#include "runner/ui/qt/transfer_dialog.h"

#include "platform/ini_file.h"
#include "runner/ui/qt/plain_text.h"

#include <QFormLayout>
#include <QLabel>

namespace runner {

namespace {
constexpr const char* kSection = "TransferDialog";
}  // namespace

TfrmTransferDialog::TfrmTransferDialog(std::string iniPath, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), iniPath_(std::move(iniPath)) {
    setWindowTitle("File transfer...");
    auto* layout = new QFormLayout(this);
    layout->setLabelAlignment(Qt::AlignRight);
    auto addRow = [&](const char* caption, const char* name) {
        QLabel* value = PlainLabel(this);
        value->setObjectName(name);
        value->setForegroundRole(QPalette::Highlight);
        layout->addRow(caption, value);
        return value;
    };
    lblFile = addRow("File:", "lblFile");
    lblTransferred = addRow("Transferred:", "lblTransferred");
    lblElapsed = addRow("Elapsed:", "lblElapsed");
    lblLeft = addRow("Left:", "lblLeft");
    lblRate = addRow("Rate:", "lblRate");
    resize(201, 93);
    move(200, 110);
}

void TfrmTransferDialog::setLabels(const TransferLabels& labels) {
    lblFile->setText(FromBytes(labels.file));
    lblTransferred->setText(FromBytes(labels.transferred));
    lblElapsed->setText(FromBytes(labels.elapsed));
    lblLeft->setText(FromBytes(labels.left));
    lblRate->setText(FromBytes(labels.rate));
    for (QLabel* label : {lblFile, lblTransferred, lblRate, lblLeft, lblElapsed}) label->repaint();
}

void TfrmTransferDialog::showEvent(QShowEvent* event) {
    platform::IniFile ini(iniPath_);
    move(ini.readInteger(kSection, "Left", x()), ini.readInteger(kSection, "Top", y()));
    QDialog::showEvent(event);
}

void TfrmTransferDialog::hideEvent(QHideEvent* event) {
    platform::IniFile ini(iniPath_);
    ini.writeInteger(kSection, "Left", x());
    ini.writeInteger(kSection, "Top", y());
    ini.writeInteger(kSection, "State", isMinimized() ? 1 : 0);
    // The placement is a convenience: a folder that cannot take it changes nothing else.
    (void)ini.save();
    QDialog::hideEvent(event);
}

}  // namespace runner
