// A window opens wholly on the screen: a stored place off it moves only as far as needed, a
// stored size larger than the screen shrinks to it, frame included.
#include "platform/screen_place.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {

std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << r.left << ',' << r.top << ' ' << r.width << 'x' << r.height;
}

namespace {

constexpr ScreenRect kScreen{0, 24, 1024, 744};  // below a panel 24 pixels high
constexpr FrameMargins kFrame{4, 30, 4, 4};

TEST(ScreenPlace, FitsTheWholeWindowOntoTheScreen) {
    struct Row {
        const char* rule;
        ScreenRect stored;
        ScreenRect fitted;
    };
    const std::vector<Row> rows = {
        {"on_the_screen_stays", {159, 107, 574, 379}, {159, 107, 574, 379}},
        {"past_the_right_and_bottom_edges", {3000, 2000, 574, 379}, {1024 - 4 - 574, 768 - 4 - 379, 574, 379}},
        {"left_of_and_above_the_screen", {-500, -300, 574, 379}, {4, 24 + 30, 574, 379}},
        {"title_bar_above_the_panel", {200, 30, 574, 379}, {200, 54, 574, 379}},
        {"larger_than_the_screen", {0, 0, 100000, 100000}, {4, 54, 1024 - 8, 744 - 34}},
        {"larger_and_off_the_screen", {-70000, 90000, 32767, 32767}, {4, 54, 1024 - 8, 744 - 34}},
    };
    for (const Row& row : rows) EXPECT_EQ(FitOnScreen(row.stored, kFrame, kScreen), row.fitted) << row.rule;
}

TEST(ScreenPlace, PlacingKeepsTheSizeAndTheTopLeftCornerOfAWindowLargerThanTheScreen) {
    EXPECT_EQ(PlaceOnScreen({900, 700, 200, 100}, kFrame, kScreen), (ScreenRect{1024 - 4 - 200, 768 - 4 - 100, 200, 100}));
    EXPECT_EQ(PlaceOnScreen({500, 500, 2000, 2000}, kFrame, kScreen), (ScreenRect{4, 54, 2000, 2000}));
}

TEST(ScreenPlace, TheFrameIsWhatLiesBetweenTheWindowAndItsClientArea) {
    const FrameMargins frame = FrameOf({96, 70, 582, 413}, {100, 100, 574, 379});
    EXPECT_EQ(frame.left, 4);
    EXPECT_EQ(frame.top, 30);
    EXPECT_EQ(frame.right, 4);
    EXPECT_EQ(frame.bottom, 4);
}

}  // namespace
}  // namespace platform
