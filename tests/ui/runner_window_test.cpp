// The runner's windows under Qt's offscreen platform.
#include "fixtures/temp_folder.h"
#include "platform/event_pump.h"
#include "platform/ini_file.h"
#include "runner/ui/qt/runner_window.h"
#include "runner/ui/qt/transfer_dialog.h"

#include "offscreen_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QScreen>

#include <algorithm>

namespace runner {
namespace {

using uitest::App;

TEST(RunnerWindow, ShowsTheLastFourHundredLogLinesAndCancels) {
    App();
    QtRunnerWindow window(platform::EventPump::instance());
    EXPECT_EQ(window.windowTitle(), "Script Vorlane");
    for (int i = 1; i <= 450; ++i) window.appendLogLine("line " + std::to_string(i));
    EXPECT_EQ(window.logView()->document()->blockCount(), 400);
    EXPECT_EQ(window.logView()->document()->firstBlock().text(), "line 51");

    bool cancelled = false;
    window.onCancel([&] { cancelled = true; });
    auto* cancel = window.findChild<QPushButton*>("Button1");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    EXPECT_TRUE(cancelled);
}

TEST(TransferDialog, ShowsItsLabels) {
    App();
    fixtures::TempFolder folder("ui");
    // The dialog keeps its place in this ini file, so the file lies in the temporary folder.
    TfrmTransferDialog dialog((folder.path() / "Halcrest.ini").string());
    EXPECT_EQ(dialog.windowTitle(), "File transfer...");
    dialog.setLabels({"big.zip", "1500000", "3 sec", "3 sec", "500.00 KB/sec"});
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLabel*>("lblRate")->text(), "500.00 KB/sec");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblFile")->text(), "big.zip");
    dialog.hide();
}

// Opens the file anew on each call and so sees what the dialog last wrote. A missing key reads as
// -1.
QPoint StoredPlace(const std::string& ini) {
    platform::IniFile stored(ini);
    return {stored.readInteger("TransferDialog", "Left", -1), stored.readInteger("TransferDialog", "Top", -1)};
}

// The offscreen platform gives windows a frame, so the window's place and its client area's differ.
TEST(TransferDialog, ComesBackExactlyWhereItWasRoundAfterRound) {
    App();
    fixtures::TempFolder folder("ui");
    const std::string ini = (folder.path() / "Halcrest.ini").string();
    const std::vector<QPoint> moves{{321, 123}, {40, 60}, {500, 300}};
    QRect last;
    {
        TfrmTransferDialog dialog(ini);
        dialog.show();
        ASSERT_NE(dialog.frameGeometry().topLeft(), dialog.geometry().topLeft()) << "a frame to tell them apart";
        // The first three rounds move the window, the last three only hide and show it. A mix-up
        // of frame and client position would shift the window by the frame's width in every round,
        // and these repeats would show it.
        for (std::size_t round = 0; round < 6; ++round) {
            if (round < moves.size()) dialog.move(moves[round]);  // the user drags it
            // Taken before hide(), which writes the place that the next show() reads back.
            const QRect client = dialog.geometry(), frame = dialog.frameGeometry();
            dialog.hide();
            EXPECT_EQ(StoredPlace(ini), client.topLeft()) << "round " << round;
            dialog.show();
            EXPECT_EQ(dialog.geometry(), client) << "round " << round;
            EXPECT_EQ(dialog.frameGeometry(), frame) << "round " << round;
        }
        last = dialog.geometry();
        dialog.hide();
    }
    TfrmTransferDialog again(ini);
    again.show();
    EXPECT_EQ(again.geometry(), last) << "the next run's window";

    // Hidden before the file is opened, because hide() stores the current place and would
    // overwrite the seeded values.
    again.hide();
    platform::IniFile seeded(ini);
    seeded.writeInteger("TransferDialog", "Left", 250);
    seeded.writeInteger("TransferDialog", "Top", 90);
    // save() gives a value that tests false when the file was written.
    ASSERT_FALSE(seeded.save()) << "written";
    again.show();
    EXPECT_EQ(again.geometry().topLeft(), QPoint(250, 90)) << "a stored place is the client area's";
}

// A window left partly off the screen (dragged there, or shown before its frame was known) is
// stored where it is wholly on the screen, frame included.
TEST(TransferDialog, APlaceOffTheScreenIsNeverStored) {
    App();
    fixtures::TempFolder folder("ui");
    const std::string ini = (folder.path() / "Halcrest.ini").string();
    TfrmTransferDialog dialog(ini);
    dialog.show();
    // move() places the frame's corner, so the title bar starts 126 pixels above the top, and the
    // client area lies lower by the title bar's height.
    dialog.move(200, -126);
    const QRect screen = dialog.screen()->availableGeometry();
    const int titleBar = dialog.geometry().top() - dialog.frameGeometry().top();
    ASSERT_GT(titleBar, 0);
    dialog.hide();
    // The frame may go no higher than the screen's top, so the client area, whose place is stored,
    // starts one title bar below it.
    EXPECT_EQ(StoredPlace(ini).y(), screen.top() + titleBar);
    dialog.show();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.hide();
}

// The stored point is the top left corner of the client area, not of the frame.
struct OffScreenRow {
    const char* rule;
    QPoint stored;
};

TEST(TransferDialog, AStoredPlaceOffTheScreenIsBroughtBackOntoIt) {
    const std::vector<OffScreenRow> rows{
        {"crept above the top", {200, -126}},
        {"left of the screen", {-500, 300}},
        {"past the right and bottom edges", {5000, 5000}},
        {"on the screen", {300, 200}},
    };
    App();
    fixtures::TempFolder folder("ui");
    const std::string ini = (folder.path() / "Halcrest.ini").string();
    TfrmTransferDialog dialog(ini);
    // A first showing lets the dialog learn the size of its frame, which it needs to keep the
    // whole frame on the screen.
    dialog.show();
    dialog.hide();
    for (const auto& row : rows) {
        // Read anew for each row, since the hide() at the end of the row before has written the
        // file.
        platform::IniFile stored(ini);
        stored.writeInteger("TransferDialog", "Left", row.stored.x());
        stored.writeInteger("TransferDialog", "Top", row.stored.y());
        ASSERT_FALSE(stored.save()) << "written";
        dialog.show();
        const QRect screen = dialog.screen()->availableGeometry();
        const QRect frame = dialog.frameGeometry(), client = dialog.geometry();
        EXPECT_TRUE(screen.contains(frame)) << row.rule;
        // Only the edge that was off the screen moves, and only as far as needed.
        const QRect wanted(row.stored, client.size());
        // The lower bound leaves room for the left border, the upper one for the client width and
        // the right border. With a screen from 0 to 799, borders of 2 and a client 300 wide, x
        // lies between 2 and 498: -500 becomes 2, 5000 becomes 498 and 300 stays. QRect's right()
        // is the last pixel inside, so no 1 is added.
        const int x = std::clamp(wanted.x(), screen.left() + (client.left() - frame.left()),
                                 screen.right() - (frame.right() - client.left()));
        // The same for the height, with the title bar as the upper border: if it is 20 high and
        // the screen starts at 0, -126 becomes 20.
        const int y = std::clamp(wanted.y(), screen.top() + (client.top() - frame.top()),
                                 screen.bottom() - (frame.bottom() - client.top()));
        EXPECT_EQ(client.topLeft(), QPoint(x, y)) << row.rule;
        dialog.hide();
    }
}

}  // namespace
}  // namespace runner
