#include "runner/ui/qt/transfer_dialog.h"

#include "platform/ini_file.h"
#include "runner/ui/qt/plain_text.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <climits>

namespace runner {

namespace {
constexpr const char* kSection = "TransferDialog";

// The client area's place that puts the whole window, frame included, on the screen; a window
// larger than the screen keeps its top left corner on it.
QPoint OnScreen(const QRect& client, const QMargins& frame, const QRect& screen) {
    const QRect outer = client.marginsAdded(frame);
    QPoint shift;
    if (outer.right() > screen.right()) shift.rx() = screen.right() - outer.right();
    if (outer.left() + shift.x() < screen.left()) shift.rx() = screen.left() - outer.left();
    if (outer.bottom() > screen.bottom()) shift.ry() = screen.bottom() - outer.bottom();
    if (outer.top() + shift.y() < screen.top()) shift.ry() = screen.top() - outer.top();
    return client.topLeft() + shift;
}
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

// The place stored is the client area's: its frame is the window manager's, and may be unknown
// while the window is hidden.
void TfrmTransferDialog::showEvent(QShowEvent* event) {
    platform::IniFile ini(iniPath_);
    const int left = ini.readInteger(kSection, "Left", INT_MIN);
    const int top = ini.readInteger(kSection, "Top", INT_MIN);
    if (left != INT_MIN && top != INT_MIN) {
        const QRect stored(QPoint(left, top), size());
        QScreen* screen = QGuiApplication::screenAt(stored.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect frame = frameGeometry(), client = geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        setGeometry(QRect(screen ? OnScreen(stored, margins, screen->availableGeometry()) : stored.topLeft(), size()));
    }
    QDialog::showEvent(event);
}

void TfrmTransferDialog::hideEvent(QHideEvent* event) {
    platform::IniFile ini(iniPath_);
    ini.writeInteger(kSection, "Left", geometry().x());
    ini.writeInteger(kSection, "Top", geometry().y());
    ini.writeInteger(kSection, "State", isMinimized() ? 1 : 0);
    // The placement is a convenience: a folder that cannot take it changes nothing else.
    (void)ini.save();
    QDialog::hideEvent(event);
}

}  // namespace runner
