// Scripts and include files that a Windows editor saved with a UTF-8 byte-order mark, opened
// from the script list: the mark is no part of the first line the pane shows, checks, colours
// and saves; a mark further on stays text.
#include "editor/ui/editor_aids_setup.h"
#include "editor/ui/s_rich_edit.h"
#include "editor_window_rig.h"
#include "platform/dialup.h"
#include "wizard_finish.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The three bytes of the mark in a file; decoded, they are the single character U+FEFF that the
// tests look for in the pane.
const std::string Mark = "\xEF\xBB\xBF";

struct MarkedFile {
    const char* rule;
    std::string name;
    std::string bytes;
    QString firstLine;
};

// A script and an include, each beginning with the mark.
const std::vector<MarkedFile> MarkedFiles = {
    {"script", "job.ftp", Mark + "HOST=127.0.0.1\r\n#INCLUDE part.ftp\r\nCONNECT\r\n", "HOST=127.0.0.1"},
    {"include", "part.ftp", Mark + "USER=me\r\nREMOTE-CD \"/in\"\r\n", "USER=me"},
};

struct MarkedRig : editortest::WindowRig {
    fixtures::TempFolder settings{"marked-ui"};
    // The base class is constructed first, so the window already exists when this initialiser
    // runs.
    editor::TSRichEdit* edit = window->richEdit();

    MarkedRig() {
        // Set up before a script is opened, with a settings file in a temporary folder of its own.
        new editor::EditorAids(*window, nullptr, settings.file("vorlane.INI").string());
        window->show();
    }
    // The list is reloaded because the file is written after the window was created; selecting the
    // entry then opens it. A failed ASSERT here leaves only this function, not the calling test.
    void open(const MarkedFile& file) {
        writeScript(file.name, file.bytes);
        window->reloadScriptList();
        const auto found = window->scriptList()->findItems(QString::fromStdString(file.name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << file.rule;
        window->scriptList()->setCurrentItem(found.front());
    }
    QString line(int n) const { return edit->document()->findBlockByNumber(n).text(); }
    QTextCharFormat formatAt(int line, int column) const {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column + 1);
        return cursor.charFormat();
    }
};

TEST(MarkedScripts, TheListOpensThemIntoThePaneWithoutTheMark) {
    for (const auto& file : MarkedFiles) {
        MarkedRig rig;
        rig.open(file);
        EXPECT_EQ(rig.line(0), file.firstLine) << file.rule;
        EXPECT_FALSE(rig.edit->toPlainText().contains(QChar(0xFEFF))) << file.rule;
        EXPECT_EQ(rig.window->currentScript(), rig.script(file.name).string()) << file.rule;
        EXPECT_EQ(rig.window->findChild<QLabel*>("statusPath")->text().toStdString(), rig.script(file.name).string())
            << file.rule;
        EXPECT_TRUE(rig.window->button("RxSpeedButton6")->isEnabled()) << file.rule;
    }
    MarkedRig rig;
    rig.open({"mark_on_a_later_line", "later.ftp", Mark + "CONNECT\r\n" + Mark + "DISCONNECT\r\n", "CONNECT"});
    EXPECT_EQ(rig.line(1), QString(QChar(0xFEFF)) + "DISCONNECT") << "a_mark_further_on_is_text";
}

TEST(MarkedScripts, TheSyntaxCheckFindsNoErrorInTheFirstLine) {
    for (const auto& file : MarkedFiles) {
        MarkedRig rig;
        rig.open(file);
        // Each row writes just its own file, so part.ftp is absent while job.ftp is checked; the
        // #INCLUDE line must still pass.
        rig.window->action("actionSyntaxCheck")->trigger();
        ASSERT_EQ(rig.informations.size(), 1u) << file.rule;
        EXPECT_TRUE(rig.informations[0].startsWith("No errors found in script!")) << file.rule;
    }
    MarkedRig rig;
    rig.open({"mark_on_a_later_line", "later.ftp", Mark + "CONNECT\r\n" + Mark + "DISCONNECT\r\n", "CONNECT"});
    rig.window->action("actionSyntaxCheck")->trigger();
    ASSERT_EQ(rig.informations.size(), 1u);
    // The faulty line is quoted with its mark. The literal is split before "DISCONNECT" because
    // its "D" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(rig.informations[0], QString::fromUtf8("Errors occured in this line:\n\n\xEF\xBB\xBF"
                                                     "DISCONNECT\n\nPlease correct and try again!"))
        << "a_mark_further_on_is_text";
}

TEST(MarkedScripts, TheFirstLinesKeywordIsColoured) {
    for (const auto& file : MarkedFiles) {
        MarkedRig rig;
        rig.open(file);
        // Were the mark kept, this would be the format of the mark and not of the keyword's first
        // letter.
        const QTextCharFormat first = rig.formatAt(0, 0);
        EXPECT_EQ(first.foreground().color(), QColor(0, 0, 255)) << file.rule;
        EXPECT_EQ(first.fontWeight(), QFont::Bold) << file.rule;
    }
}

// The wizard first offers to save the opened script: it is written with one mark, as it came;
// the wizard's own text is new and is saved without one.
TEST(MarkedScripts, TheWizardSavesTheOpenedScriptWithItsMarkAndStartsANewText) {
    for (const auto& file : MarkedFiles) {
        MarkedRig rig;
        rig.open(file);
        // The whole text is replaced by one without a mark, so the window has to remember the mark
        // apart from the text. The pane holds no final line break; the added line therefore
        // follows directly, and the file must equal the old bytes plus "DISCONNECT", CR, LF.
        rig.edit->setPlainText(rig.edit->toPlainText() + "\nDISCONNECT");
        rig.window->showModifiedDisplay();
        rig.answers = {true};
        editortest::RunWizardToFinish(*rig.window);
        EXPECT_EQ(fixtures::ReadFileBytes(rig.script(file.name)), file.bytes + "DISCONNECT\r\n") << file.rule;
        EXPECT_EQ(rig.line(0), "; ------") << file.rule;

        // The wizard's text has no path yet, so Save asks for one.
        rig.saveAsChoices = {QString::fromStdString(rig.script("wizard.ftp").string())};
        rig.window->action("actionSave")->trigger();
        // Eight characters and CR LF make ten bytes; a mark in front would shift them by three and
        // fail the comparison.
        EXPECT_EQ(fixtures::ReadFileBytes(rig.script("wizard.ftp")).substr(0, 10), "; ------\r\n") << file.rule;
    }
}

}  // namespace
