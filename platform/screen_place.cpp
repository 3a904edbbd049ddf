/*
 * Keeps a window on the screen by calculating with its outer rectangle, the client area plus the
 * frame, and applying the resulting shift to the client area. FrameOf supplies the margins, and
 * FitOnScreen shrinks before it calls PlaceOnScreen.
 */
#include "platform/screen_place.h"

#include <algorithm>

namespace platform {

FrameMargins FrameOf(ScreenRect window, ScreenRect client) {
    return {client.left - window.left, client.top - window.top,
            window.left + window.width - (client.left + client.width),
            window.top + window.height - (client.top + client.height)};
}

ScreenRect PlaceOnScreen(ScreenRect client, FrameMargins frame, ScreenRect screen) {
    const int outerLeft = client.left - frame.left, outerTop = client.top - frame.top;
    const int outerRight = client.left + client.width + frame.right;
    const int outerBottom = client.top + client.height + frame.bottom;
    int dx = 0, dy = 0;
    if (outerRight > screen.left + screen.width) dx = screen.left + screen.width - outerRight;
    // Comes after the right edge and counts its shift, so the left edge wins. On a screen from 0
    // to 1920, a window from 0 to 2000 gets dx -80, then 0 again.
    if (outerLeft + dx < screen.left) dx = screen.left - outerLeft;
    if (outerBottom > screen.top + screen.height) dy = screen.top + screen.height - outerBottom;
    if (outerTop + dy < screen.top) dy = screen.top - outerTop;
    client.left += dx;
    client.top += dy;
    return client;
}

ScreenRect FitOnScreen(ScreenRect client, FrameMargins frame, ScreenRect screen) {
    // Only ever shrinks: margins of 5 and 5 on a 1920 wide screen allow 1910.
    client.width = std::min(client.width, screen.width - frame.left - frame.right);
    client.height = std::min(client.height, screen.height - frame.top - frame.bottom);
    return PlaceOnScreen(client, frame, screen);
}

}  // namespace platform
