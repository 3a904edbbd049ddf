// What a desktop user sees at a glance: toolbar pictures that tell the buttons apart, script
// names that can be read in full, text that stays dark on the fixed light colours whatever
// colours the desktop uses.
#include "editor/ui/about_window.h"
#include "editor/ui/s_rich_edit.h"
#include "editor/ui/splash_window.h"
#include "editor_window_rig.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Any pixel drawn at all.
bool Drawn(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) return true;
    // A picture without pixels, such as one from an icon that was never set, has no rows to scan
    // and so ends here as not drawn.
    return false;
}

TEST(DesktopLook, ToolbarButtonsShowPicturesOfTheirOwn) {
    editortest::WindowRig rig;
    std::vector<std::pair<const char*, QImage>> pictures;
    for (const char* name : {"RxSpeedButton2", "SaveBtn", "RxSpeedButton1", "RxSpeedButton4", "RxSpeedButton5",
                             "RxSpeedButton8", "RxSpeedButton7", "RxSpeedButton6", "RxSpeedButton9", "RxSpeedButton10",
                             "RxSpeedButton11", "RxSpeedButton3", "GetOut"}) {
        // One pixel format for each picture: QImage comparison also looks at the format, and two
        // equal drawings stored differently would pass as different.
        const QImage picture =
            rig.window->button(name)->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(Drawn(picture)) << name;
        // Compares with the pictures gathered so far, so the 13 buttons give 78 pairs, each
        // checked once.
        for (const auto& [other, seen] : pictures) EXPECT_NE(picture, seen) << name << " looks like " << other;
        pictures.emplace_back(name, picture);
    }
}

TEST(DesktopLook, LongScriptNamesAreShortenedInTheMiddleAndShownWhole) {
    editortest::WindowRig rig;
    const QString name = "Mirror of the public web site every night.ftp";
    rig.writeScript(name.toStdString(), "HOST=x\r\n");
    // The file is written after the window was built, so the list is read again before its first
    // row is looked at.
    rig.window->reloadScriptList();
    editortest::Activate(*rig.window);
    const QListWidget& list = *rig.window->scriptList();
    EXPECT_EQ(list.textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "shortened rather than cut off";
    EXPECT_EQ(list.item(0)->toolTip(), name);
}

TEST(DesktopLook, TextStaysDarkOnTheLightColoursUnderADarkDesktop) {
    uitest::App();
    // The palette belongs to the whole application. It is kept here and put back at the end, or
    // later tests in this process would run in dark colours.
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(35, 35, 35));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    QApplication::setPalette(dark);
    {
        // Built after the dark palette is set, in a block of their own, so that the windows are
        // gone before the desktop's palette returns.
        editortest::WindowRig rig;
        editortest::Activate(*rig.window);
        EXPECT_EQ(rig.window->scriptList()->palette().color(QPalette::Text), QColor(Qt::black)) << "script list";
        EXPECT_EQ(rig.window->richEdit()->palette().color(QPalette::Text), QColor(Qt::black)) << "editor pane";
        // A child on the stack must die before its parent, which would otherwise delete it;
        // declaring it after the rig gives that order.
        editor::AboutWindow about(rig.window->folders(), rig.window->services(), rig.window.get());
        editor::SplashWindow splash(QString::fromStdString(rig.program.path().string()));
        for (QWidget* window : std::initializer_list<QWidget*>{&about, &splash}) {
            // These two are not shown, so the polishing that can change a palette through a style
            // sheet is asked for by hand.
            window->ensurePolished();
            EXPECT_EQ(window->palette().color(QPalette::WindowText), QColor(Qt::black))
                << window->objectName().toStdString();
        }
    }
    // The checks above are EXPECT and not ASSERT, because an ASSERT that fails returns at once and
    // would skip this line.
    QApplication::setPalette(desktop);
}

TEST(DesktopLook, TheSplashShowsItsWholeVersionLine) {
    uitest::App();
    editor::SplashWindow splash{QString()};
    splash.show();
    QCoreApplication::processEvents();
    const auto* version = splash.findChild<QLabel*>("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Version 2.50 Commercial release");
    // Measured in the label's own font against the room inside its margins, so a wider font or a
    // narrower label fails here.
    EXPECT_LE(version->fontMetrics().horizontalAdvance(version->text()), version->contentsRect().width());
}

}  // namespace
