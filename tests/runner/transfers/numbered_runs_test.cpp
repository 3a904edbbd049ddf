// Two runs of `halcrest /hide` at once against vsftpd on 127.0.0.1, each numbering the files of
// its own server folder into one shared local folder. However their steps interleave, every
// download is kept whole under a number of its own.
#include "fixtures/ftp_script.h"
#include "fixtures/ftp_server.h"
#include "runner/transfers/transfer_run_support.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

namespace transfertest {
namespace {

namespace fs = std::filesystem;

TEST(NumberedRuns, TwoRunsIntoOneFolderKeepEveryDownload) {
    constexpr int kRounds = 5;
    const std::vector<std::string> names = {"n1.dat", "n2.dat", "n3.dat"};
    fixtures::FtpServer server(fixtures::FtpServerKind::Vsftpd);
    // Side and name open the content, so the six files all differ and a download's bytes tell
    // which file it came from, whatever number it got.
    const auto content = [](const std::string& side, const std::string& name) {
        return side + "'s " + name + testsupport::Pattern(20000, static_cast<unsigned>(side[0]));
    };
    for (const std::string side : {"a", "b"}) {
        server.makeDir(side);
        for (const std::string& name : names) server.writeFile(side + "/" + name, content(side, name));
    }
    fixtures::TempFolder shared("halcrest-numbered-runs");
    fs::create_directories(shared.file("dl"));
    std::string rounds;
    for (int round = 1; round <= kRounds; ++round)
        rounds += "INCREMENTAL-GET *.dat " + shared.file("dl").string() + "\r\n" + ShowSuccess("round" + std::to_string(round));

    // Only the download folder is shared; each run works in a folder of its own.
    fixtures::TempFolder workA("halcrest-numbered-a"), workB("halcrest-numbered-b");
    const auto run = [&](const fixtures::TempFolder& work, const std::string& side) {
        return RunScript(work, fixtures::LoginScript(server, "REMOTE-CD " + side + "\r\n" + rounds));
    };
    // The async policy starts both runs at once; a deferred one would run them in turn inside
    // get().
    auto first = std::async(std::launch::async, run, std::cref(workA), "a");
    auto second = std::async(std::launch::async, run, std::cref(workB), "b");
    // Both runs have ended before the shared folder is looked at below.
    for (const Lines& log : {first.get(), second.get()})
        for (int round = 1; round <= kRounds; ++round)
            EXPECT_NE(std::find(log.begin(), log.end(), " PROXYUSER=round" + std::to_string(round) + " True"), log.end())
                << ::testing::PrintToString(log);

    std::map<std::string, int> kept;
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(shared.file("dl"))) {
        ++entries;
        const std::string name = entry.path().filename().string();
        // Cuts only the number: "n1.dat.7" gives "n1.dat". The number itself is not checked, since
        // it depends on how the runs interleave.
        const std::string base = name.substr(0, name.rfind('.'));
        EXPECT_NE(std::find(names.begin(), names.end(), base), names.end()) << "not a numbered download: " << name;
        ++kept[fixtures::ReadFileBytes(entry.path())];
    }
    // 3 names, 2 sides and 5 rounds make 30 files. A download that replaced another would lower
    // this count.
    EXPECT_EQ(entries, names.size() * 2 * kRounds);
    // Counting by content finds what the number of files cannot: a mixed or cut download has bytes
    // that match none of the six, leaving one count below 5.
    for (const std::string side : {"a", "b"})
        for (const std::string& name : names) EXPECT_EQ(kept[content(side, name)], kRounds) << side << " " << name;
}

}  // namespace
}  // namespace transfertest
