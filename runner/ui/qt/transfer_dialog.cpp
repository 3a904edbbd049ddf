#include "runner/ui/qt/transfer_dialog.h"

#include "platform/ini_file.h"
#include "platform/screen_place.h"
#include "runner/ui/qt/plain_text.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <climits>

namespace runner {

namespace {
constexpr const char* kSection = "TransferDialog";

platform::ScreenRect Rect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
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

// The client area's place that puts this window, with its frame as now known, on the screen the
// place lies on.
QPoint TfrmTransferDialog::onScreen(const QRect& client) const {
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return client.topLeft();
    const platform::ScreenRect placed = platform::PlaceOnScreen(
        Rect(client), platform::FrameOf(Rect(frameGeometry()), Rect(geometry())), Rect(screen->availableGeometry()));
    return {placed.left, placed.top};
}

// The place stored is the client area's: its frame is the window manager's, and may be unknown
// while the window is hidden.
void TfrmTransferDialog::showEvent(QShowEvent* event) {
    platform::IniFile ini(iniPath_);
    const int left = ini.readInteger(kSection, "Left", INT_MIN);
    const int top = ini.readInteger(kSection, "Top", INT_MIN);
    if (left != INT_MIN && top != INT_MIN) setGeometry(QRect(onScreen(QRect(QPoint(left, top), size())), size()));
    QDialog::showEvent(event);
}

// The frame is known here, though it may not have been when the window was shown: the place stored
// is the one that keeps the title bar on the screen, so the next run's window is wholly on it.
void TfrmTransferDialog::hideEvent(QHideEvent* event) {
    platform::IniFile ini(iniPath_);
    const QPoint place = onScreen(geometry());
    ini.writeInteger(kSection, "Left", place.x());
    ini.writeInteger(kSection, "Top", place.y());
    ini.writeInteger(kSection, "State", isMinimized() ? 1 : 0);
    // The placement is a convenience: a folder that cannot take it changes nothing else.
    (void)ini.save();
    QDialog::hideEvent(event);
}

}  // namespace runner
