/*
 * Drives the about window through its own widgets: the timer behind the animation across showing,
 * hiding and reopening, and the link labels under pointer and click. Enter, leave and press events
 * are sent straight to a label, so no real pointer takes part, and the addresses a click opens are
 * collected by the rig for comparison.
 */
#include "editor/ui/about_window.h"

#include "editor_window_rig.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(AboutWindow, ContactLinesAndAnimationTimer) {
    editortest::WindowRig rig;
    editor::AboutWindow about(rig.window->folders(), rig.window->services());
    EXPECT_FALSE(about.animationTimer().isActive());
    about.show();
    const QStringList lines = about.contactMemo()->toPlainText().split('\n');
    // Fatal, because the lines up to index 8 are read next.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines[5].startsWith("URL: "));
    EXPECT_TRUE(lines[7].startsWith("Phone: "));
    EXPECT_TRUE(lines[8].startsWith("Fax: "));
    EXPECT_TRUE(about.animationTimer().isActive());
    EXPECT_EQ(about.animationTimer().interval(), 200);
    // Showing the window only starts the timer; the panel appears at its first tick.
    EXPECT_FALSE(about.animationPanel()->isVisible());

    ASSERT_TRUE(editortest::WaitFor([&] { return about.animationPanel()->isVisible(); }))
        << "panel_shows_after_200_ms";
    ASSERT_TRUE(editortest::WaitFor([&] { return !about.animationPanel()->isVisible(); }, 30))
        << "panel_hides_after_the_animation";
    // After the first run the timer slows from 200 ms to 20 s, the pause before the next
    // animation.
    EXPECT_EQ(about.animationTimer().interval(), 20000);
    about.hide();
    EXPECT_FALSE(about.animationTimer().isActive()) << "hiding_stops_the_timer";
    about.show();
    // Without this reset a reopened window would wait out the 20 s pause before its first
    // animation.
    EXPECT_EQ(about.animationTimer().interval(), 200) << "reopening_starts_at_200_ms_again";
}

TEST(AboutWindow, LinkLabelsLightUpAndOpenTheirAddress) {
    editortest::WindowRig rig;
    editor::AboutWindow about(rig.window->folders(), rig.window->services());
    about.show();
    auto* mail = about.findChild<QLabel*>("RzLabel3");
    ASSERT_NE(mail, nullptr);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(mail, &enter);
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(mail->font().underline());
    EXPECT_TRUE(mail->font().bold());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(mail, &leave);
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(mail->font().underline());
    // Bold does not depend on the pointer; only the colour and the underline change back.
    EXPECT_TRUE(mail->font().bold());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(mail, &press);
    ASSERT_EQ(rig.opened.size(), 1u);
    EXPECT_EQ(rig.opened[0].scheme(), "mailto");
    // Sends the same press event to the second link; the count of 2 shows that each click opened
    // one address.
    QCoreApplication::sendEvent(about.findChild<QLabel*>("RzLabel5"), &press);
    ASSERT_EQ(rig.opened.size(), 2u);
    EXPECT_EQ(rig.opened[1].scheme(), "https");
}

}  // namespace
