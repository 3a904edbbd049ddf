#pragma once
// The script's own windows: ten numbered slots, each empty or holding one window with up to
// twenty buttons, labels and images. The slots live here; the windows come from the view.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runner {

enum class ControlKind { Button, Label, Image };

// Values a script gave; a missing one leaves the window's or control's own.
struct ControlPlace {
    std::optional<int> left, top, width, height;
};

// One TMessageForm. Destroying it hides and frees the window.
class ScriptWindow {
public:
    virtual ~ScriptWindow() = default;
    // The memo's whole text (windows made with a memo only).
    virtual void setText(const std::string& text) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Left and top both given move the window, otherwise it is centred on the screen; a missing
    // width or height keeps that of the default size.
    virtual void setPlace(const ControlPlace& place) = 0;
    // `text`: a label's or button's caption, an image's picture file. An image without width or
    // height takes its picture's size; a picture that does not load leaves the image empty.
    virtual void addControl(ControlKind kind, const std::string& text, const ControlPlace& place) = 0;
    virtual void show() = 0;
};

class ScriptWindowSlots {
public:
    static constexpr int kWindows = 10;
    static constexpr int kControls = 20;

    struct Slot {
        std::unique_ptr<ScriptWindow> window;  // null when the view has no windows
        std::array<std::array<bool, kControls>, 3> controls{};
    };

    // The slot of window n; nullptr when n is outside 1 to 10 or the slot is empty.
    Slot* find(int n);
    // Whether n is within 1 to 10 and its slot empty.
    bool available(int n) const { return inRange(n) && !slots_[n - 1]; }
    // Fills slot n; nullptr when it is not available.
    Slot* fill(int n, std::unique_ptr<ScriptWindow> window);
    // Empties slot n, freeing its window; false when there was nothing to free.
    bool free(int n);
    // Empties every slot at the start of a run; their windows stay until the runner ends.
    void forgetAll();

    // The lowest free number (1 to 20) of that kind on the window, now taken; 0 when all are used.
    static int takeControl(Slot& slot, ControlKind kind);

private:
    static bool inRange(int n) { return n >= 1 && n <= kWindows; }

    std::array<std::optional<Slot>, kWindows> slots_;
    std::vector<std::unique_ptr<ScriptWindow>> forgotten_;
};

}  // namespace runner
