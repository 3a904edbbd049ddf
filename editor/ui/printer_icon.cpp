/*
 * Paints a small printer picture at five pixel sizes and bundles them into one icon, so that Qt
 * can pick the size that suits the place where it is shown.
 */
#include "editor/ui/printer_icon.h"

#include <QPainter>
#include <QPixmap>

namespace editor {

namespace {

// Drawn on a 32-unit grid: a sheet going in at the top, the body, a printed sheet coming out.
QPixmap DrawPrinter(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates and pen widths are grid units: at size 16 a unit is half a pixel,
    // and the 1.2 pen comes out 0.6 pixels wide.
    painter.scale(size / 32.0, size / 32.0);
    const QPen outline(QColor(64, 64, 64), 1.2);
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 3, 14, 10));
    QLinearGradient body(0, 11, 0, 23);
    body.setColorAt(0, QColor(190, 190, 190));
    body.setColorAt(1, QColor(110, 110, 110));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    painter.setBrush(QColor(60, 200, 60));
    painter.drawEllipse(QRectF(24, 13.5, 2.5, 2.5));
    // Painted after the body, since later shapes cover earlier ones: this sheet hides the body's
    // lower edge.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 19, 16, 10));
    painter.setPen(QPen(QColor(120, 120, 120), 1.2));
    painter.drawLine(QPointF(11, 23), QPointF(21, 23));
    painter.drawLine(QPointF(11, 26), QPointF(18, 26));
    return pixmap;
}

}  // namespace

QIcon PrinterIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(DrawPrinter(size));
    return icon;
}

}  // namespace editor
