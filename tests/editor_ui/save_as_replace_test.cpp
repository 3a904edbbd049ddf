// Save As asks before it replaces a file, under the name it writes: the one with blanks of the
// name turned into "_", not the name as typed.
#include "editor_window_rig.h"

#include "editor/ui/s_rich_edit.h"

#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using editortest::WindowRig;

TEST(SaveAsReplace, AsksUnderTheNameItWrites) {
    struct Row {
        const char* rule;
        std::vector<std::string> typed;  // one for each time the dialog opens
        std::deque<bool> answers;
        std::vector<QString> questions;
        std::string existingAfter;  // my_script.ftp afterwards
        std::string written;        // the file that got the text, empty for none
    };
    const QString replace = "my_script.ftp already exists.\nDo you want to replace it?";
    const std::vector<Row> rows = {
        {"blank_name_of_an_existing_file_asks_yes_replaces", {"my script"}, {true}, {replace}, "new\r\n",
         "my_script.ftp"},
        {"no_brings_the_dialog_back", {"my script", "fresh"}, {false}, {replace}, "old\r\n", "fresh.ftp"},
        {"no_then_cancel_writes_nothing", {"my script"}, {false}, {replace}, "old\r\n", ""},
        {"exact_name_of_an_existing_file_asks", {"my_script.ftp"}, {true}, {replace}, "new\r\n", "my_script.ftp"},
        {"free_name_asks_nothing", {"other script"}, {}, {}, "old\r\n", "other_script.ftp"},
    };
    for (const auto& row : rows) {
        WindowRig rig;
        rig.writeScript("my_script.ftp", "old\r\n");
        rig.window->show();
        rig.window->richEdit()->setPlainText("new");
        rig.answers = row.answers;
        for (const auto& name : row.typed) rig.saveAsChoices.push_back(QString::fromStdString(rig.script(name).string()));
        rig.window->button("RxSpeedButton1")->click();
        EXPECT_EQ(rig.questions, row.questions) << row.rule;
        EXPECT_TRUE(rig.saveAsChoices.empty()) << row.rule << ": the dialog opened for each name";
        EXPECT_EQ(fixtures::ReadFileBytes(rig.script("my_script.ftp")), row.existingAfter) << row.rule;
        if (row.written.empty()) {
            EXPECT_EQ(rig.window->currentScript(), "") << row.rule;
            continue;
        }
        EXPECT_EQ(fixtures::ReadFileBytes(rig.script(row.written)), "new\r\n") << row.rule;
        EXPECT_EQ(rig.window->currentScript(), rig.script(row.written).string()) << row.rule;
    }
}

}  // namespace
