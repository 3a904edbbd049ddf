// The script's numbered windows: "SHOWINFO " and "CREATEWINDOW " fill a slot, "CHANGEINFO"
// and the "ADD..." commands change its window, "SHOWWINDOW " shows it, "HIDEINFO " and
// "HIDEWINDOW " free it. A window number that is not a number means window 1; a number outside
// 1 to 10, an empty slot, or a 21st control of one kind fails the command.
#include "runner/commands/command_groups.h"
#include "runner/commands/local_command_support.h"
#include "runner/run/script_runner.h"
#include "runner/script/arguments.h"
#include "runner/script/conversions.h"
#include "runner/script/file_names.h"

namespace runner {

namespace {

int WindowNumber(const std::string& text) { return TryStrToInt(text).value_or(1); }

std::pair<std::string, std::string> Arguments(const CommandContext& context, std::size_t position) {
    return SplitArguments(context.marked, position);
}

std::optional<int> NumberAt(const std::vector<std::string>& list, std::size_t index) {
    return index < list.size() ? TryStrToInt(list[index]) : std::nullopt;
}

// Runs a command that reports through LastSuccess: any failure of its steps clears it.
template <typename Steps>
void Reporting(CommandContext& context, Steps steps) {
    try {
        context.state.LastSuccess = steps(context.windows);
    } catch (...) {
        context.state.LastSuccess = false;
    }
}

void ShowInfo(CommandContext& context) {
    // Named copies: a lambda cannot capture structured bindings on every supported compiler.
    const auto arguments = Arguments(context, 10);
    const std::string& text = arguments.first;
    const std::string& number = arguments.second;
    Reporting(context, [&](ScriptWindowSlots& slots) {
        const int n = WindowNumber(number);
        if (!slots.available(n)) return false;
        auto* slot = slots.fill(n, context.runner.view().createScriptWindow(true));
        if (slot->window) {
            slot->window->setText(text);
            slot->window->show();
        }
        return true;
    });
}

void ChangeInfo(CommandContext& context) {
    const auto arguments = Arguments(context, 11);
    const std::string& text = arguments.first;
    const std::string& number = arguments.second;
    Reporting(context, [&](ScriptWindowSlots& slots) {
        auto* slot = slots.find(WindowNumber(number));
        if (!slot) return false;
        if (slot->window) slot->window->setText(text);
        return true;
    });
}

void FreeWindow(CommandContext& context, std::size_t position) {
    const std::string number = Arguments(context, position).first;
    Reporting(context, [&](ScriptWindowSlots& slots) { return slots.free(WindowNumber(number)); });
}

void HideInfo(CommandContext& context) { FreeWindow(context, 10); }
void HideWindow(CommandContext& context) { FreeWindow(context, 12); }

void ShowWindow(CommandContext& context) {
    const std::string number = Arguments(context, 12).first;
    Reporting(context, [&](ScriptWindowSlots& slots) {
        auto* slot = slots.find(WindowNumber(number));
        if (!slot) return false;
        if (slot->window) slot->window->show();
        return true;
    });
}

// n, caption, left, top, width, height: a window without memo, shown by "SHOWWINDOW ".
void CreateWindow(CommandContext& context) {
    const auto list = SplitArgumentList(context.marked, 14);
    Reporting(context, [&](ScriptWindowSlots& slots) {
        const int n = WindowNumber(list.size() > 1 ? list[1] : std::string());
        if (!slots.available(n)) return false;
        auto* slot = slots.fill(n, context.runner.view().createScriptWindow(false));
        if (slot->window) {
            if (list.size() > 2) slot->window->setCaption(list[2]);
            slot->window->setPlace({NumberAt(list, 3), NumberAt(list, 4), NumberAt(list, 5), NumberAt(list, 6)});
        }
        return true;
    });
}

// n, then a caption or picture file, left, top and (not for labels) width and height.
void AddControl(CommandContext& context, ControlKind kind, std::size_t position) {
    // A picture file is a local path: a listed name in the line must stay one name.
    if (kind == ControlKind::Image && !AcceptLocalPath(context, ArgumentText(context.marked, position))) return;
    const auto list = SplitArgumentList(context.marked, position);
    Reporting(context, [&](ScriptWindowSlots& slots) {
        auto* slot = slots.find(WindowNumber(list.size() > 1 ? list[1] : std::string()));
        if (!slot || ScriptWindowSlots::takeControl(*slot, kind) == 0) return false;
        std::string text = list.size() > 2 ? list[2] : std::string();
        if (kind == ControlKind::Image) text = ToSystemPath(text);
        ControlPlace place{NumberAt(list, 3), NumberAt(list, 4), std::nullopt, std::nullopt};
        if (kind != ControlKind::Label) {
            place.width = NumberAt(list, 5);
            place.height = NumberAt(list, 6);
        }
        if (slot->window) slot->window->addControl(kind, text, place);
        return true;
    });
}

void AddLabel(CommandContext& context) { AddControl(context, ControlKind::Label, 10); }
void AddButton(CommandContext& context) { AddControl(context, ControlKind::Button, 11); }
void AddImage(CommandContext& context) { AddControl(context, ControlKind::Image, 10); }

}  // namespace

const CommandBody ShowInfoBody = ShowInfo;
const CommandBody ChangeInfoBody = ChangeInfo;
const CommandBody HideInfoBody = HideInfo;
const CommandBody HideWindowBody = HideWindow;
const CommandBody ShowWindowBody = ShowWindow;
const CommandBody CreateWindowBody = CreateWindow;
const CommandBody AddLabelBody = AddLabel;
const CommandBody AddButtonBody = AddButton;
const CommandBody AddImageBody = AddImage;

}  // namespace runner
