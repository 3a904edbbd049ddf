/*
 * Centres a window within the part of the screen that taskbars and the like leave free.
 */
#include "editor/ui/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace editor {

void CentreOnScreen(QWidget& window) {
    const QWidget* parent = window.parentWidget();
    QScreen* screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Must come before the geometry is read, since the centring uses the final size.
    if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
    QRect placed = window.geometry();
    placed.moveCenter(screen->availableGeometry().center());
    window.move(placed.topLeft());
}

}  // namespace editor
