// The hidden server-to-server window: its memo collects the lines and it is never shown.
#include "offscreen_app.h"
#include "runner/ui/qt/between_servers_window.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The application object must exist before the window, since Qt cannot build a widget without one.
// The text is checked twice, through lines() and in the memo itself, where the lines are joined by
// a newline with none at the end.
TEST(BetweenServersWindow, MemoCollectsLinesOfAHiddenWindow) {
    uitest::App();
    runner::QtBetweenServersWindow window;
    window.addLine("Dest : Sending PASV...");
    window.addLine("< 227 Entering Passive Mode (127,0,0,1,200,10).");
    EXPECT_EQ(window.lines().size(), 2u);
    EXPECT_FALSE(window.window().isVisible());
    EXPECT_EQ(window.window().windowTitle(), "Between Servers");
    auto* memo = window.window().findChild<QPlainTextEdit*>("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(),
              "Dest : Sending PASV...\n< 227 Entering Passive Mode (127,0,0,1,200,10).");
}

}  // namespace
