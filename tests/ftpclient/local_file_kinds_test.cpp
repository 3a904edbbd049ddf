// Local files that are no regular file, against the fake peer: every download onto one and
// every upload from one fails before anything is asked of the server, tells why in the status,
// never waits for a pipe's partner and leaves the node as it was.
#include "ftp_support.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

using namespace ftpclient;
using Lines = std::vector<std::string>;

namespace {

struct NodeKind {
    const char* name;
    mode_t type;  // S_IFIFO, S_IFCHR or S_IFDIR
};

// A char device with the numbers of /dev/null: opened and written, it would take the data.
const std::vector<NodeKind> kNodes{{"pipe", S_IFIFO}, {"device", S_IFCHR}, {"folder", S_IFDIR}};

void MakeNode(const std::string& path, mode_t type) {
    const int made = type == S_IFDIR ? mkdir(path.c_str(), 0755) : mknod(path.c_str(), type | 0666, makedev(1, 3));
    ASSERT_EQ(made, 0) << path;
}

mode_t TypeOf(const std::string& path) {
    struct stat info{};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

struct Transfer {
    const char* name;
    std::function<void(TNMFTP&, const std::string& local)> run;
    const char* refusal;  // the start of the status and the message: the file's name and the reason follow
};

const std::vector<Transfer> kTransfers{
    {"RetrieveFile", [](TNMFTP& ftp, const std::string& local) { ftp.RetrieveFile("a.txt", local); },
     "Cannot create file"},
    {"AppendRetrieve", [](TNMFTP& ftp, const std::string& local) { ftp.AppendRetrieve("a.txt", local); },
     "Cannot open file"},
    {"ResumeRetrieve", [](TNMFTP& ftp, const std::string& local) { ftp.ResumeRetrieve("a.txt", local); },
     "Cannot open file"},
    {"StoreFile", [](TNMFTP& ftp, const std::string& local) { ftp.StoreFile(local, "a.txt"); }, "Cannot open file"},
    {"AppendStore", [](TNMFTP& ftp, const std::string& local) { ftp.AppendStore(local, "a.txt"); },
     "Cannot open file"},
    {"ResumeStore", [](TNMFTP& ftp, const std::string& local) { ftp.ResumeStore(local, "a.txt", 1); },
     "Cannot open file"},
};

class LocalFileKinds : public testsupport::FakePeerSession {
protected:
    testsupport::TempDir dir_;
};

TEST_F(LocalFileKinds, ASpecialFileIsRefusedBeforeTheServerIsAsked) {
    Start([](fixtures::FakeFtpPeer&) {});
    for (const NodeKind& node : kNodes) {
        const std::string local = dir_.path(node.name);
        MakeNode(local, node.type);
        for (const Transfer& transfer : kTransfers) {
            const std::string rule = std::string(transfer.name) + " of a " + node.name;
            events_.statuses.clear();
            const std::string raised = testsupport::WhatItRaises([&] { transfer.run(ftp_, local); });
            const std::string reason = node.type == S_IFDIR ? ". Is a directory" : ": it is not a regular file";
            const std::string refusal = std::string(transfer.refusal) + " \"" + local + "\"" + reason;
            EXPECT_EQ(raised, refusal) << rule;
            EXPECT_EQ(events_.statuses, Lines{refusal}) << rule;
            EXPECT_EQ(TypeOf(local), node.type) << rule;
        }
    }
    Finish();
    EXPECT_EQ(Commands(), Lines{}) << "nothing is asked of the server";
}

TEST_F(LocalFileKinds, ALinkIsRefusedWhereTheCallerRefusesLinks) {
    Start([](fixtures::FakeFtpPeer&) {});
    testsupport::WriteFile(dir_.path("victim.txt"), "keep");
    ASSERT_EQ(symlink(dir_.path("victim.txt").c_str(), dir_.path("planted").c_str()), 0);
    const std::string raised = testsupport::WhatItRaises([&] { ftp_.RetrieveFile("a.txt", dir_.path("planted"), true); });
    const std::string refusal = "Cannot create file \"" + dir_.path("planted") + "\": it is a link";
    EXPECT_EQ(raised, refusal);
    EXPECT_EQ(events_.statuses.back(), refusal);
    Finish();
    EXPECT_EQ(Commands(), Lines{});
    EXPECT_EQ(testsupport::ReadFile(dir_.path("victim.txt")), "keep");
}

// A link to a regular file is written where it leads, and a device behind a link is refused.
TEST_F(LocalFileKinds, ALinkLeadsToWhatItNames) {
    Start([](fixtures::FakeFtpPeer& peer) {
        peer.expect("PORT *", "200 ok").expect("RETR a.txt", "150 Go").sendData("new").reply("226 Done");
    });
    testsupport::WriteFile(dir_.path("real.txt"), "old");
    ASSERT_EQ(symlink("real.txt", dir_.path("link.txt").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir_.path("null.txt").c_str()), 0);
    EXPECT_EQ(testsupport::WhatItRaises([&] { ftp_.RetrieveFile("a.txt", dir_.path("null.txt")); }),
              "Cannot create file \"" + dir_.path("null.txt") + "\": it is not a regular file");
    ftp_.RetrieveFile("a.txt", dir_.path("link.txt"));
    Finish();
    EXPECT_EQ(testsupport::ReadFile(dir_.path("real.txt")), "new");
    EXPECT_EQ(TypeOf(dir_.path("link.txt")), static_cast<mode_t>(S_IFLNK));
}

}  // namespace
