// The editor's save dialogs take the name shown or typed as one file name, double quotes
// included, and ask before replacing a file under that name.
#include "editor/ui/deployment_commands.h"
#include "editor/ui/editor_services.h"
#include "file_dialog_driver.h"
#include "fixtures/temp_folder.h"
#include "ui/offscreen_app.h"

#include <gtest/gtest.h>

namespace {

using editortest::FileDialogDriver;

// Exe and Template are reached through DeploymentDialogs, SaveAs through EditorServices.
enum class Dialog { Exe, Template, SaveAs };

// Brings the three dialogs to one form, a full path or nothing when cancelled, so that one table
// can test them all. SaveAs takes no proposed name, and proposed is ignored for it.
std::optional<QString> Choose(Dialog dialog, const QString& folder, const QString& proposed) {
    switch (dialog) {
    case Dialog::Exe:
    case Dialog::Template: {
        const editor::DeploymentDialogs dialogs = editor::DeploymentDialogs::Desktop();
        // Refers to a member of dialogs, which therefore has to live until the call below has
        // returned.
        auto& ask = dialog == Dialog::Exe ? dialogs.exeFile : dialogs.scriptFile;
        auto chosen = ask(nullptr, folder, proposed);
        if (!chosen) return std::nullopt;
        return QString::fromStdString(*chosen);
    }
    case Dialog::SaveAs: return editor::EditorServices::Desktop().chooseSaveAsPath(nullptr, folder);
    }
    return std::nullopt;
}

TEST(SaveFileDialog, TheNameShownOrTypedIsOneName) {
    uitest::App();
    struct Row {
        const char* rule;
        Dialog dialog;
        QString proposed;
        // Nothing here means that the proposed name is accepted as it stands.
        std::optional<QString> typed;
        QString existing;  // a file already in the folder, or empty
        // Rows that expect no question give No, so a question asked by mistake cannot pass with a
        // Yes.
        QMessageBox::StandardButton reply;
        std::vector<QString> questions;
        std::optional<QString> chosen;  // the name in the folder; nothing when cancelled
    };
    const QString replaceQuestion = "my \"best\" job.exe already exists.\nDo you want to replace it?";
    // The quotes belong to the name: say "hi" typed into the program dialog becomes say "hi".exe,
    // and "a" "b" is one file and not two. In the row with best.exe, a dialog that took only the
    // quoted part would find that file and ask about it.
    const std::vector<Row> rows = {
        {"a proposed name with quotes is taken as shown", Dialog::Exe, "my \"best\" job.exe", {}, "", QMessageBox::No,
         {}, "my \"best\" job.exe"},
        {"a typed name with quotes gets the default suffix", Dialog::Exe, "job.exe", "say \"hi\"", "", QMessageBox::No,
         {}, "say \"hi\".exe"},
        {"a name that is only quotes is one name", Dialog::Exe, "job.exe", "\"a\" \"b\"", "", QMessageBox::No, {},
         "\"a\" \"b\".exe"},
        {"an existing quoted name is replaced after Yes", Dialog::Exe, "my \"best\" job.exe", {}, "my \"best\" job.exe",
         QMessageBox::Yes, {replaceQuestion}, "my \"best\" job.exe"},
        {"No to the replace question chooses nothing", Dialog::Exe, "my \"best\" job.exe", {}, "my \"best\" job.exe",
         QMessageBox::No, {replaceQuestion}, std::nullopt},
        {"the part between quotes is not asked about", Dialog::Exe, "my \"best\" job.exe", {}, "best.exe",
         QMessageBox::No, {}, "my \"best\" job.exe"},
        {"a name without quotes is Qt's own", Dialog::Exe, "plain.exe", {}, "", QMessageBox::No, {}, "plain.exe"},
        {"the template script keeps quotes too", Dialog::Template, ".ftp", "up \"in\"", "", QMessageBox::No, {},
         "up \"in\".ftp"},
        {"a name that looks like markup is asked about as written", Dialog::Exe, "a \"<b>bold\".exe", {},
         "a \"<b>bold\".exe", QMessageBox::No, {"a \"<b>bold\".exe already exists.\nDo you want to replace it?"},
         std::nullopt},
        {"Save As keeps quotes and leaves the question to the editor", Dialog::SaveAs, "", "my \"best\" job",
         "my \"best\" job.ftp", QMessageBox::No, {}, "my \"best\" job.ftp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        fixtures::TempFolder folder("save-dialog");
        // The content "old" lets the end of the row tell whether the dialog touched the file.
        if (!row.existing.isEmpty()) folder.write(row.existing.toStdString(), "old");
        const QString path = QString::fromStdString(folder.path().string());
        // Must exist before Choose, which returns only after the dialog has been answered.
        FileDialogDriver driver(row.typed, row.reply);
        const std::optional<QString> chosen = Choose(row.dialog, path, row.proposed);
        // Save As was given no name to propose, so there is nothing to compare.
        if (row.dialog != Dialog::SaveAs) {
            EXPECT_EQ(driver.proposed.toStdString(), row.proposed.toStdString());
        }
        EXPECT_EQ(driver.questions, row.questions);
        // One plain-text format is expected for each question. Read as rich text, the "<b>" in a
        // name would turn into formatting and the question would show a different name.
        EXPECT_EQ(driver.questionFormats, std::vector<Qt::TextFormat>(row.questions.size(), Qt::PlainText));
        // Stops here on a mismatch, because row.chosen is dereferenced below whenever a name was
        // chosen.
        ASSERT_EQ(chosen.has_value(), row.chosen.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->toStdString(), (path + "/" + *row.chosen).toStdString());
        }
        if (!row.existing.isEmpty()) {
            // Holds even after Yes: the dialog only settles the name, and replacing the file is
            // left to its caller.
            EXPECT_EQ(folder.read(row.existing.toStdString()), "old");
        }
    }
}

}  // namespace
