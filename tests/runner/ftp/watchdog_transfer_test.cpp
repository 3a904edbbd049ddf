// The transfer watchdog on a real clock against the fake peer: a download whose data stops
// coming is ended once the transfer time-out passes without a packet or status, the transfer
// fails, and the next transfer on the same connection is not touched by that time-out.
#include "fixtures/fake_ftp_peer.h"
#include "fixtures/temp_folder.h"
#include "recording_view.h"
#include "runner/commands/interpreter.h"
#include "runner/run/script_runner.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

using fixtures::FakeFtpPeer;

TEST(TransferWatchdog, EndsAStalledDownloadAndLeavesTheNextOneAlone) {
    FakeFtpPeer peer;
    peer.reply("220 Ready").expect("USER anna", "230 In");
    peer.expect("PORT *", "200 ok").expect("RETR stalled.bin", "150 Here (10 bytes)").sendDataThenHold("12345").reply("226 Done");
    peer.expect("PORT *", "200 ok").expect("RETR next.bin", "150 Here (3 bytes)").sendData("abc").reply("226 Done");
    peer.expect("QUIT", "221 Bye");
    peer.start();

    fixtures::TempFolder folder("halcrest-watchdog");
    platform::SystemTime time;
    platform::EventPump pump(time);
    RecordingView view;
    ScriptRunner runner(TRunnerCommandLine({(folder.path() / "job.ftp").string()}), view, RunScriptLines, pump);
    runner.Starta.setEnabled(false);
    runner.Log.LogPath = (folder.path() / "job.History.txt").string();
    runner.Session.FTP->Host = peer.host();
    runner.Session.FTP->Port = peer.port();
    runner.Session.FTP->UserID = "anna";
    runner.Session.FTP->Password = "pw";
    runner.Session.FTP->Connect();

    runner.Session.StartTransferWatch(1000);
    EXPECT_ANY_THROW(runner.Session.FTP->RetrieveFile("stalled.bin", (folder.path() / "stalled.bin").string()));
    EXPECT_FALSE(runner.State.LastSuccess);
    EXPECT_FALSE(runner.Session.TTimeOut.enabled());
    runner.Session.StopTransferWatch();
    EXPECT_EQ(folder.read("stalled.bin"), "12345") << "what came stays";

    runner.Session.StartTransferWatch(1000);
    runner.Session.FTP->RetrieveFile("next.bin", (folder.path() / "next.bin").string());
    runner.Session.StopTransferWatch();
    EXPECT_TRUE(runner.State.LastSuccess);
    EXPECT_EQ(folder.read("next.bin"), "abc");

    runner.Session.FTP->Disconnect();
    EXPECT_TRUE(peer.finish()) << ::testing::PrintToString(peer.mismatches());
}

}  // namespace
}  // namespace runner
