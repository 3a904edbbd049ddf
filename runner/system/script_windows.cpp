/*
 * Keeps windows by script number, with number n at index n - 1, and hands out control numbers per
 * window and kind.
 */
#include "runner/system/script_windows.h"

namespace runner {

ScriptWindowSlots::Slot* ScriptWindowSlots::find(int n) {
    if (!inRange(n) || !slots_[n - 1]) return nullptr;
    return &*slots_[n - 1];
}

ScriptWindowSlots::Slot* ScriptWindowSlots::fill(int n, std::unique_ptr<ScriptWindow> window) {
    // A window passed for an unavailable slot is destroyed on return.
    if (!available(n)) return nullptr;
    slots_[n - 1] = Slot{std::move(window), {}};
    return &*slots_[n - 1];
}

bool ScriptWindowSlots::free(int n) {
    if (!find(n)) return false;
    slots_[n - 1].reset();
    return true;
}

void ScriptWindowSlots::forgetAll() {
    for (auto& slot : slots_) {
        // The window has to move out first, as the reset would destroy it.
        if (slot && slot->window) forgotten_.push_back(std::move(slot->window));
        slot.reset();
    }
}

int ScriptWindowSlots::takeControl(Slot& slot, ControlKind kind) {
    auto& used = slot.controls[static_cast<std::size_t>(kind)];
    for (int i = 0; i < kControls; ++i) {
        if (!used[i]) {
            used[i] = true;
            return i + 1;
        }
    }
    return 0;
}

}  // namespace runner
