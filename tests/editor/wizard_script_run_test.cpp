// A script the wizard generated, saved as the editor saves it and run by halcrest against
// vsftpd and pyftpdlib: folders and files whose names hold double quotes, single quotes,
// blanks, ";", "`", "$" and non-ASCII letters are reached and written under exactly those
// names, never under the name cut at a quote.
#include "editor/core/script_text_file.h"
#include "editor/core/wizard_activities.h"
#include "editor/core/wizard_script.h"
#include "fixtures/ftp_server.h"
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using fixtures::FtpServer;
using fixtures::FtpServerKind;

const std::string kFolder = "ü dir; `x` $y 'q' \"dq\"";
// This is kFolder up to its first double quote, without the blank before it. The folder is really
// made on the server, so a run that cut the name would change into it successfully and leave its
// upload there, where the test can see it.
const std::string kCutFolder = "ü dir; `x` $y 'q'";
const std::string kNewFolder = "new \"made\" 'q'";
const std::string kFile = "a \"b\" 'c' $d.txt";
const std::string kCopy = "copy \"2\".txt";

// Submits an activity by its entry text. The text must match a kind exactly, as the distance to
// the found element is the index handed on.
std::vector<std::string> Submitted(std::string_view entry, std::vector<std::string> fields) {
    const auto kinds = editor::ActivityKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.entry == entry; });
    return editor::SubmitActivity(static_cast<int>(kind - kinds.begin()), fields);
}

// Lists the names directly inside a folder, without descending. The set makes the result
// independent of the order in which the directory is read; a folder that does not exist throws.
std::set<std::string> Entries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Holds no state of its own; the parameter picks the server the test starts.
class WizardScriptRun : public ::testing::TestWithParam<FtpServerKind> {};

TEST_P(WizardScriptRun, ReachesTheFoldersAndFilesAsEntered) {
    FtpServer server(GetParam());
    // kNewFolder is not made here, because the script's own first command has to create it.
    server.makeDir(kFolder);
    server.makeDir(kCutFolder);
    fixtures::TempFolder work;
    work.write(kFile, "payload");
    // The file chooser puts a path with blanks in quotes.
    const std::string chosen = "\"" + work.file(kFile).string() + "\"";

    editor::WizardPages pages;
    // With dial-up off, the generated script has no Dial or Hangup step and goes straight to the
    // FTP host.
    pages.dialup.doNotDialUp = true;
    pages.host.host = server.host();
    pages.host.port = std::to_string(server.port());
    pages.host.user = server.user();
    pages.host.password = server.password();
    pages.host.timeout = "10";
    // The new folder must be made before the script changes into it. The leading slash makes each
    // path absolute, so the second change does not depend on where the first one led. The first
    // send leaves its destination empty and so uses the file's own name; the second uses kCopy.
    for (const auto& lines : {Submitted("Create a new remote folder", {"/" + kNewFolder}),
                              Submitted("Change remote working directory", {"/" + kFolder}),
                              Submitted("Send a file to remote host", {chosen, ""}),
                              Submitted("Change remote working directory", {"/" + kNewFolder}),
                              Submitted("Send a file to remote host", {chosen, kCopy})})
        pages.commands.insert(pages.commands.end(), lines.begin(), lines.end());
    const std::filesystem::path script = work.file("wizard.ftp");
    editor::SaveScriptText(script.string(), editor::GenerateScript(pages));

    const fixtures::HalcrestResult result = fixtures::RunHalcrest({script.string()}, work.path(),
                                                                  fixtures::HistoryPathOf(script), 30);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    // A logged error fails the test even if the exit code was 0.
    for (const auto& line : result.log) EXPECT_EQ(line.find("Error"), std::string::npos) << line;

    EXPECT_EQ(server.readFile(kFolder + "/" + kFile), "payload");
    EXPECT_EQ(server.readFile(kNewFolder + "/" + kCopy), "payload");
    EXPECT_EQ(Entries(server.root() / kCutFolder), std::set<std::string>{});
    // An exact comparison, so that a folder made under a shortened form of kNewFolder, or a file
    // dropped in the root, shows up too.
    EXPECT_EQ(Entries(server.root()), (std::set<std::string>{kFolder, kCutFolder, kNewFolder}));
    std::vector<std::string> steps;
    // Keeps the three kinds of command that carry a name and drops the rest, such as the login,
    // which may differ between servers. The blank after each verb is part of the match.
    for (const auto& command : server.receivedCommands("QUIT"))
        for (const char* verb : {"MKD ", "CWD ", "STOR "})
            if (command.starts_with(verb)) steps.push_back(command);
    // In script order. STOR carries a bare name because the folder was entered by the CWD before
    // it.
    std::vector<std::string> expected{"MKD /" + kNewFolder, "CWD /" + kFolder, "STOR " + kFile,
                                      "CWD /" + kNewFolder, "STOR " + kCopy};
    // vsftpd logs each byte outside ASCII as "?".
    if (GetParam() == FtpServerKind::Vsftpd)
        for (auto& step : expected) std::replace_if(step.begin(), step.end(), [](char c) { return c & 0x80; }, '?');
    EXPECT_EQ(steps, expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, WizardScriptRun, ::testing::Values(FtpServerKind::Vsftpd, FtpServerKind::Pyftpdlib),
                         fixtures::FtpServerTestName);

}  // namespace
