/*
 * Reads the window position from an ini file that does not exist yet, then writes one and reads it
 * back.
 */
#include "editor/core/window_placement.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, DefaultsAndRoundTrip) {
    fixtures::TempFolder folder("editor-ini");
    const std::string ini = folder.file("wembrisk.ini").string();
    const editor::WindowPlacement first = editor::ReadWindowPlacement(ini);
    // Without a file every value falls back to its default, and the window is not maximized.
    EXPECT_EQ(first.left, 159);
    EXPECT_EQ(first.top, 107);
    EXPECT_EQ(first.width, 574);
    EXPECT_EQ(first.height, 379);
    EXPECT_EQ(first.listWidth, 106);
    EXPECT_FALSE(first.maximized);

    editor::WindowPlacement stored{10, 20, 800, 600, 150, true};
    // The call returns something that tests as false when the file was written.
    ASSERT_FALSE(editor::WriteWindowPlacement(ini, stored)) << "written";
    const editor::WindowPlacement back = editor::ReadWindowPlacement(ini);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.height, 600);
    EXPECT_EQ(back.listWidth, 150);
    EXPECT_TRUE(back.maximized);
    EXPECT_NE(folder.read("wembrisk.ini").find("[ScriptMainScreen]"), std::string::npos);
}

}  // namespace
