#pragma once
// Where a window opens: wholly on the screen, whatever place was stored for it (another
// monitor's, a smaller screen's, one edited by hand). The windows of both programs share the
// rule; rectangles are plain numbers here, the client area's and the screen's.
namespace platform {

struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The window manager's frame around the client area.
struct FrameMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The frame of a window whose outer rectangle is `window` and whose client area is `client`.
[[nodiscard]] FrameMargins FrameOf(ScreenRect window, ScreenRect client);

// The client area moved just far enough that the whole window, frame included, lies on the
// screen; a window larger than the screen keeps its top left corner on it.
[[nodiscard]] ScreenRect PlaceOnScreen(ScreenRect client, FrameMargins frame, ScreenRect screen);
// The client area made no larger than the screen holds with the frame, then placed on it.
[[nodiscard]] ScreenRect FitOnScreen(ScreenRect client, FrameMargins frame, ScreenRect screen);

}  // namespace platform
