/*
 * Draws a small lamp that a timer switches between bright and dark red every half second.
 * ShowModifiedLight() sets the state, and painting only reads it.
 */
#include "editor/ui/status_lamp.h"

#include <QPainter>

namespace editor {

StatusLamp::StatusLamp(QWidget* parent) : QWidget(parent) {
    setObjectName("Light");
    setFixedSize(22, 14);
    blink_.setInterval(500);
    connect(&blink_, &QTimer::timeout, this, [this] {
        phase_ = !phase_;
        update();
    });
}

void StatusLamp::ShowModifiedLight(bool on) {
    lit_ = on;
    // Starting in the bright phase shows the change at once, not after the first 500 ms.
    phase_ = on;
    if (on) blink_.start();
    else blink_.stop();
    update();
}

void StatusLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(lit_ && phase_ ? QColor(255, 40, 40) : QColor(90, 20, 20));
    painter.drawRoundedRect(rect().adjusted(1, 2, -1, -2), 3, 3);
}

}  // namespace editor
