// Tree downloads from a scripted server that lists hostile names, links back up the tree and
// folders without end: nothing is written outside the target folder and every walk ends.
#include "fixtures/fake_ftp_peer.h"
#include "tree_run_support.h"

#include <functional>
#include <memory>
#include <set>

namespace treetest {
namespace {

using fixtures::FakeFtpPeer;

// Plays the server side of a tree download from a fixed list of expected commands and replies, so
// that listings no ordinary server would send can be tried. Each test queues the dialogue with
// `List` and `Enter` in the exact order the client should follow, then calls `Run`, which adds the
// QUIT, starts the peer and runs the script. A command that is not next in the queue counts as a
// mismatch, so the queue also proves what the client does not send. The log and the local folders
// are checked afterwards.
const std::string kFolder = "drwxr-xr-x 2 u g 4096 Jan 1 2020 ";
// The size column says 4, which matches the four-byte bodies such as "fine" and "xxxx" that the
// tests send for these files. The name and a line break are appended by the caller.
const std::string kFile = "-rw-r--r-- 1 u g 4 Jan 1 2020 ";

class TreePeer : public ::testing::Test {
protected:
    void SetUp() override {
        peer_.setStepLimit(std::chrono::seconds(30));
        // The login dialogue; its name and password must agree with the script that `Run` writes.
        // The tests queue their own steps after it.
        peer_.reply("220 Ready").expect("USER anna", "331 Password").expect("PASS pw", "230 In").expect("PWD", "257 \"/\"");
    }
    // One complete listing: the data connection, the LIST, the lines and the closing reply. An
    // empty string stands for a folder with nothing in it.
    void List(const std::string& lines) {
        peer_.expect("PORT *", "200 OK").expect("LIST", "150 Here").sendData(lines).reply("226 Done");
    }
    // The client asks for its folder after each of these CWDs, and `path` is what it is told. The
    // answer may differ from the folder asked for, which is how a folder that leads back to itself
    // is played.
    void Enter(const std::string& folder, const std::string& path) {
        peer_.expect("CWD " + folder, "250 OK").expect("PWD", "257 \"" + path + "\"");
    }
    // Everything the walk should cause must be queued before this call, since QUIT goes in as the
    // last step. The peer is started before its port is written into the script. `body` needs its
    // own line breaks, as DISCONNECT follows it directly.
    Lines Run(const std::string& body) {
        peer_.expect("QUIT", "221 Bye");
        peer_.start();
        Lines log = RunScript(work_, "HOST=127.0.0.1\r\nUSER=anna\r\nPASSWORD=pw\r\nPORT=" +
                                         std::to_string(peer_.port()) + "\r\nCONNECT\r\n" + body + "DISCONNECT\r\n");
        EXPECT_TRUE(peer_.finish()) << ::testing::PrintToString(peer_.mismatches());
        return log;
    }

    FakeFtpPeer peer_;
    fixtures::TempFolder work_{"halcrest-tree-peer"};
};

TEST_F(TreePeer, HostileNamesAndPlantedLinksAreSkipped) {
    fixtures::TempFolder outside("halcrest-tree-outside");
    outside.write("planted.txt", "keep");
    std::filesystem::create_directories(work_.file("got"));
    // Links that already lie in the target folder: a download that followed them would overwrite
    // "keep" or write into the outside folder.
    std::filesystem::create_symlink(outside.file("planted.txt"), work_.file("got/planted.txt"));
    std::filesystem::create_directory_symlink(outside.path(), work_.file("got/plantdir"));
    // Only ok.txt and sub may be copied. The other entries are names that carry a path, a drive, a
    // control byte or dots, names taken by the planted links, and links that point upwards.
    const std::string files = kFile + "ok.txt\r\n" + kFile + "../evil1.txt\r\n" + kFile + "..\\evil2.txt\r\n" +
                              kFile + "C:evil3.txt\r\n" + kFile + "/tmp/evil4.txt\r\n" + kFile + "..\r\n" +
                              kFile + "bad\x01name\r\n" + kFile + "planted.txt\r\n" + kFolder + ".\r\n" +
                              kFolder + "..\r\n" + kFolder + "../up\r\n" + kFolder + "plantdir\r\n" +
                              "lrwxrwxrwx 1 u g 2 Jan 1 2020 loop -> ..\r\n" +
                              "lrwxrwxrwx 1 u g 4 Jan 1 2020 root -> /\r\n" + kFolder + "sub\r\n";
    // The client asks for its current folder before the walk; the last CWD of the walk returns to
    // this answer.
    peer_.expect("PWD", "257 \"/\"");
    Enter("/pub", "/pub");
    List(files);
    // The only RETR in the queue, so a request for any other name of the listing would be a
    // mismatch.
    peer_.expect("TYPE I", "200 OK").expect("PORT *", "200 OK").expect("RETR ok.txt", "150 Go").sendData("fine")
        .reply("226 Done");
    Enter("sub", "/pub/sub");
    List("");
    // The first CWD leaves sub for its parent, the second restores the folder from before the
    // command.
    peer_.expect("CWD /pub", "250 OK").expect("CWD /", "250 OK");
    Lines log = Run("GETTREE /pub/*.* got\r\n");

    // Links are listed with "@" and folders with "/", both with the value 0. The two planted links
    // must therefore still be links, and only ok.txt has content.
    EXPECT_EQ(TreeHashes(work_.file("got")), (std::map<std::string, std::uint64_t>{
                                                 {"ok.txt", testsupport::ContentHash("fine")},
                                                 {"planted.txt@", 0},
                                                 {"plantdir@", 0},
                                                 {"sub/", 0}}));
    std::set<std::string> top;
    // Looks one level above the target, where "../evil1.txt" would have landed: got/../evil1.txt
    // is a file in the work folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(work_.path())) top.insert(entry.path().filename());
    EXPECT_EQ(top, (std::set<std::string>{"got", "job.ftp", "job.History.txt"}));
    EXPECT_EQ(outside.read("planted.txt"), "keep");
    EXPECT_EQ(TreeHashes(outside.path()).size(), 1u) << "nothing written through the planted folder link";
    // The log shows the control byte as the four characters \x01, so the expected text has an
    // escaped backslash.
    for (const char* name : {"../evil1.txt", "..\\evil2.txt", "C:evil3.txt", "/tmp/evil4.txt", "..", "bad\\x01name",
                             "../up"})
        EXPECT_TRUE(Holds(log, std::string("   ---> Skipped unsafe remote name \"") + name + "\"")) << name;
    EXPECT_TRUE(Holds(log, "   ---> Skipped local link \"planted.txt\""));
    EXPECT_TRUE(Holds(log, "   ---> Skipped local link \"plantdir\""));
    EXPECT_TRUE(Holds(log, "   ---> Skipped remote link \"loop\": it leads back up the tree"));
    EXPECT_TRUE(Holds(log, "   ---> Skipped remote link \"root\": it leads back up the tree"));
}

TEST_F(TreePeer, FoldersWithoutEndStopAtTheDepthLimit) {
    const std::string again = kFolder + "again\r\n";
    peer_.expect("PWD", "257 \"/\"");
    Enter("/p", "/p");
    List(again);
    std::string path = "/p";
    std::vector<std::string> parents;
    // Each round enters one level deeper and lists the same folder again. After round 32 there
    // have been 33 listings, and the last one names a folder of level 33, for which no CWD is
    // queued.
    for (int level = 1; level <= 32; ++level) {
        parents.push_back(path);
        path += "/again";
        Enter("again", path);
        List(again);
    }
    // The way back visits the parents from the deepest to "/p", one CWD for each level, before the
    // folder from before the command is restored.
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) peer_.expect("CWD " + *parent, "250 OK");
    peer_.expect("CWD /", "250 OK");
    Lines log = Run("GETTREE /p/*.* got\r\n");
    EXPECT_TRUE(Holds(log, "   ---> Skipped remote folder \"again\": more than 32 levels deep"));
    std::filesystem::path deepest = work_.file("got");
    // Builds got/again/again and so on, with 32 times "again", to show that the last allowed level
    // was made and the next was not.
    for (int level = 1; level <= 32; ++level) deepest /= "again";
    EXPECT_TRUE(std::filesystem::is_directory(deepest));
    EXPECT_FALSE(std::filesystem::exists(deepest / "again"));
}

TEST_F(TreePeer, AFolderThatIsEnteredAgainIsNotCopiedAgain) {
    peer_.expect("PWD", "257 \"/\"");
    Enter("/p", "/p");
    List(kFolder + "same\r\n");
    // The folder is entered as "same" but the server reports "/p", which has been copied. No
    // second listing is queued, so the client must recognise the folder by the reported path and
    // not by its name.
    Enter("same", "/p");
    peer_.expect("CWD /p", "250 OK").expect("CWD /", "250 OK");
    Lines log = Run("GETTREE /p/*.* got\r\n");
    EXPECT_TRUE(Holds(log, "   ---> Skipped remote folder \"/p\": it was copied already"));
}

// The last file succeeds, but the walk as a whole did not: LastSuccess ends false, and the log
// shows the same lines as for any walk.
TEST_F(TreePeer, AWalkInWhichAFileFailedEndsWithoutSuccess) {
    peer_.expect("PWD", "257 \"/\"");
    Enter("/p", "/p");
    List(kFile + "a.txt\r\n" + kFile + "b.txt\r\n" + kFile + "c.txt\r\n");
    peer_.expect("TYPE I", "200 OK");
    peer_.expect("PORT *", "200 OK").expect("RETR a.txt", "150 Go").sendData("aaaa").reply("226 Done");
    // Two of the four listed bytes arrive before the connection is reset, and the reply still says
    // 226. The reply alone would make this transfer look complete.
    peer_.expect("PORT *", "200 OK").expect("RETR b.txt", "150 Go").sendDataThenReset("bb").reply("226 Done");
    peer_.expect("PORT *", "200 OK").expect("RETR c.txt", "150 Go").sendData("cccc").reply("226 Done");
    peer_.expect("CWD /", "250 OK");
    Lines log = Run("GETTREE /p/*.* got\r\n" + ShowSuccess("tree"));
    EXPECT_TRUE(Holds(log, " PROXYUSER=tree False"));
    const std::string here = work_.path().string();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_TRUE(Holds(log, std::string("   ---> <now>: Downloading ///p/") + name + "  " + here + "/got/" + name))
            << name;
    // The broken transfer leaves no error line, so the echoed success flag is what tells a script
    // about it.
    EXPECT_EQ(CountStarting(log, "   ---> Error"), 0u);
    EXPECT_EQ(fixtures::ReadFileBytes(work_.file("got/c.txt")), "cccc");
}

// /p holds the folders a and b; the listing of a ends as `listA` says, b holds x.txt. The walk
// names a, goes on with b and ends without success.
class UnlistedFolder : public TreePeer {
protected:
    // `listA` queues what happens between entering a and leaving it again. `settings` is put
    // before the tree command and must end with a line break if it is not empty.
    Lines Walk(const std::function<void(FakeFtpPeer&)>& listA, const std::string& settings = "") {
        peer_.expect("PWD", "257 \"/\"");
        Enter("/p", "/p");
        List(kFolder + "a\r\n" + kFolder + "b\r\n");
        Enter("a", "/p/a");
        listA(peer_);
        // Even when its listing fails, a has been entered, so the walk must go back to /p before
        // the relative "CWD b" can work.
        peer_.expect("CWD /p", "250 OK");
        Enter("b", "/p/b");
        List(kFile + "x.txt\r\n");
        peer_.expect("TYPE I", "200 OK").expect("PORT *", "200 OK").expect("RETR x.txt", "150 Go").sendData("xxxx")
            .reply("226 Done");
        peer_.expect("CWD /p", "250 OK").expect("CWD /", "250 OK");
        Lines log = Run(settings + "GETTREE /p/*.* got\r\n" + ShowSuccess("tree"));
        EXPECT_TRUE(Holds(log, "   ---> Cannot list remote folder \"/p/a\""));
        EXPECT_TRUE(Holds(log, " PROXYUSER=tree False"));
        EXPECT_EQ(fixtures::ReadFileBytes(work_.file("got/b/x.txt")), "xxxx");
        return log;
    }
};

// No real server refuses the listing of a folder it has just entered; this one does.
TEST_F(UnlistedFolder, ARefusedListingIsNamedAndTheWalkGoesOn) {
    // The refusal comes in place of the 150, so no data and no closing reply follow.
    Walk([](FakeFtpPeer& peer) { peer.expect("PORT *", "200 OK").expect("LIST", "550 Permission denied"); });
}

// A listing is watched as a transfer is: one whose data stops ends after TRANSTIMEOUT, the
// folder is named, its late reply is read before the next command and the walk goes on.
TEST_F(UnlistedFolder, AListingTheWatchdogEndsIsNamedAndTheWalkGoesOn) {
    Lines log = Walk(
        [](FakeFtpPeer& peer) {
            // One whole line and the start of another arrive before the data stops. The partial
            // listing must not be used: never.txt has no RETR in the queue.
            peer.expect("PORT *", "200 OK").expect("LIST", "150 Here").sendDataThenHold(kFile + "never.txt\r\n" + kFile);
            // If this reply were left unread, it would be taken for the answer to the following
            // "CWD /p".
            peer.reply("426 Connection closed; transfer aborted.");
        },
        "TRANSTIMEOUT=1\r\n");
    EXPECT_TRUE(Holds(log, "   ---> Transfer timed out..."));
    EXPECT_TRUE(Holds(log, "   ---> 426 Connection closed; transfer aborted."));
    EXPECT_FALSE(std::filesystem::exists(work_.file("got/a/never.txt")));
}

}  // namespace
}  // namespace treetest
