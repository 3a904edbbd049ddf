// The script list as a screen reader drives it: each entry's Toggle action through Qt's
// accessibility interfaces, which it reaches by id as the desktop's accessibility bridge does.
#include "editor/ui/s_rich_edit.h"
#include "editor_window_rig.h"

#include <QAccessible>
#include <QListWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using editortest::WindowRig;

// Accessibility on for one test, as when a screen reader runs.
struct ActiveAccessibility {
    ActiveAccessibility() { QAccessible::setActive(true); }
    ~ActiveAccessibility() { QAccessible::setActive(false); }
};

// The id of the list's entry named `name`, as the bridge keeps it; 0 when the list has none.
QAccessible::Id EntryId(QListWidget& list, const QString& name) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* entry = view->child(i);
        if (entry && entry->text(QAccessible::Name) == name) return QAccessible::uniqueId(entry);
    }
    return 0;
}

// The bridge runs the action on the interface the id still names; false when it is gone.
bool Toggle(QAccessible::Id id) {
    QAccessibleInterface* entry = QAccessible::accessibleInterface(id);
    if (!entry || !entry->isValid() || !entry->actionInterface()) return false;
    entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    return true;
}

TEST(AccessibleScriptList, ToggleOpensTheScriptAndNeverCrashesAsTheListChanges) {
    WindowRig rig;
    ActiveAccessibility accessibility;
    for (const char* name : {"a.ftp", "b.ftp", "c.ftp"}) rig.writeScript(name, std::string("; ") + name + "\r\n");
    rig.window->reloadScriptList();
    rig.window->show();
    QListWidget& list = *rig.window->scriptList();
    auto text = [&] { return rig.window->richEdit()->toPlainText(); };
    auto selected = [&] {
        QStringList names;
        for (QListWidgetItem* item : list.selectedItems()) names << item->text();
        return names;
    };

    struct Step {
        const char* rule;
        const char* entry;
        std::function<void()> before;  // a change of the list before the action
        QString opened;
    };
    const std::vector<Step> steps = {
        {"toggle_opens", "b.ftp", nullptr, "; b.ftp"},
        {"another_entry", "c.ftp", nullptr, "; c.ftp"},
        {"the_open_entry_stays_selected", "c.ftp", nullptr, "; c.ftp"},
        {"after_a_script_was_added", "a.ftp",
         [&] {
             rig.writeScript("aa.ftp", "; aa.ftp\r\n");
             rig.window->reloadScriptList();
         },
         "; a.ftp"},
        {"after_a_script_was_removed", "b.ftp",
         [&] {
             std::filesystem::remove(rig.script("aa.ftp"));
             rig.window->reloadScriptList();
         },
         "; b.ftp"},
        {"after_the_template_rebuilt_the_list", "a.ftp",
         [&] { rig.window->action("actionDefault")->trigger(); }, "; a.ftp"},
    };
    for (const Step& step : steps) {
        if (step.before) step.before();
        rig.answers = {false};
        const QAccessible::Id id = EntryId(list, step.entry);
        ASSERT_NE(id, 0u) << step.rule;
        ASSERT_TRUE(Toggle(id)) << step.rule;
        EXPECT_EQ(text(), step.opened) << step.rule;
        EXPECT_EQ(selected(), QStringList{step.entry}) << step.rule;
        EXPECT_EQ(rig.window->currentScript(), rig.script(step.entry).string()) << step.rule;
        // The id the reader kept from before the action names the entry still, or nothing.
        Toggle(id);
        Toggle(EntryId(list, step.entry));
        EXPECT_EQ(selected(), QStringList{step.entry}) << step.rule;
    }
}

}  // namespace
