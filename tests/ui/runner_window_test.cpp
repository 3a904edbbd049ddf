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

TEST(TransferDialog, ShowsItsLabelsAndKeepsItsPlaceInTheIniFile) {
    App();
    fixtures::TempFolder folder("ui");
    const std::string ini = (folder.path() / "Halcrest.ini").string();
    {
        TfrmTransferDialog dialog(ini);
        EXPECT_EQ(dialog.windowTitle(), "File transfer...");
        dialog.setLabels({"big.zip", "1500000", "3 sec", "3 sec", "500.00 KB/sec"});
        dialog.show();
        EXPECT_EQ(dialog.findChild<QLabel*>("lblRate")->text(), "500.00 KB/sec");
        EXPECT_EQ(dialog.findChild<QLabel*>("lblFile")->text(), "big.zip");
        dialog.move(321, 123);
        dialog.hide();
    }
    platform::IniFile stored(ini);
    EXPECT_EQ(stored.readInteger("TransferDialog", "Left", 0), 321);
    EXPECT_EQ(stored.readInteger("TransferDialog", "Top", 0), 123);

    TfrmTransferDialog again(ini);
    again.show();
    EXPECT_EQ(again.pos(), QPoint(321, 123));
}

}  // namespace
}  // namespace runner
