// Every tests/data/scripts/<theme>/<name>.ftp runs in the real halcrest, without a window, in a
// copy of its theme folder; its log must equal <name>.expected line for line, with "<now>" for
// dates and "<dir>" for the folder the script runs in, and its exit status must be the one
// that log calls for. A first line "; args: ..." gives the parameters after the script path; a
// line "; exit status: N" gives the status of a script that cancels itself.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct ScriptCase {
    fs::path script;
    std::string name;
    friend void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<ScriptCase> AllScripts() {
    std::vector<ScriptCase> cases;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(HALCREST_TEST_DATA) / "scripts")) {
        if (entry.path().extension() != ".ftp") continue;
        if (!fs::exists(fs::path(entry.path()).replace_extension(".expected"))) continue;
        std::string name = entry.path().parent_path().filename().string() + "_" + entry.path().stem().string();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        cases.push_back({entry.path(), name});
    }
    std::sort(cases.begin(), cases.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return cases;
}

std::vector<std::string> ArgumentsOf(const std::string& firstLine) {
    std::vector<std::string> arguments;
    const std::string marker = "; args:";
    if (firstLine.rfind(marker, 0) != 0) return arguments;
    std::istringstream words(firstLine.substr(marker.size()));
    for (std::string word; words >> word;) arguments.push_back(word);
    return arguments;
}

// The status a line "; exit status: N" gives (a script that cancels itself), else the one its
// log calls for.
int ExpectedStatus(const std::vector<std::string>& scriptLines, const std::vector<std::string>& log) {
    const std::string marker = "; exit status:";
    for (const std::string& line : scriptLines)
        if (line.rfind(marker, 0) == 0) return std::stoi(line.substr(marker.size()));
    return fixtures::ExitStatusShownBy(log);
}

std::vector<std::string> MaskFolder(std::vector<std::string> lines, const fs::path& folder) {
    const std::string path = fs::canonical(folder).string();
    for (std::string& line : lines)
        for (std::size_t at; (at = line.find(path)) != std::string::npos;) line.replace(at, path.size(), "<dir>");
    return lines;
}

std::vector<std::string> ExpectedLines(const fs::path& file) {
    std::istringstream content(fixtures::ReadFileBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(content, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class ScriptFile : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptFile, LogsExactlyWhatIsExpected) {
    const ScriptCase& c = GetParam();
    fixtures::TempFolder work("halcrest-script");
    fs::copy(c.script.parent_path(), work.path(), fs::copy_options::recursive);
    const fs::path script = work.path() / c.script.filename();

    std::vector<std::string> scriptLines = ExpectedLines(script);
    std::vector<std::string> arguments{script.filename().string()};
    if (!scriptLines.empty()) {
        auto extra = ArgumentsOf(scriptLines.front());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
    }
    if (std::find(arguments.begin(), arguments.end(), "/hide") == arguments.end()) arguments.push_back("/hide");

    // The registry and the system log of a run stay inside its folder.
    const std::vector<std::string> environment{"HALCREST_REGISTRY_DIR=" + (work.path() / ".registry").string(),
                                               "HALCREST_SYSLOG_SOCKET=" + (work.path() / ".no-syslog").string()};
    auto result = fixtures::RunHalcrest(arguments, work.path(), fixtures::HistoryPathOf(script), 60, environment);
    auto expected = ExpectedLines(fs::path(c.script).replace_extension(".expected"));
    if (expected == std::vector<std::string>{"<no log>"}) {
        EXPECT_FALSE(result.logExists);
        EXPECT_EQ(result.exitCode, ExpectedStatus(scriptLines, {}));
        return;
    }
    ASSERT_TRUE(result.logExists) << result.standardError;
    EXPECT_EQ(MaskFolder(fixtures::MaskDates(result.log), work.path()), expected) << result.standardError;
    EXPECT_EQ(result.exitCode, ExpectedStatus(scriptLines, expected)) << result.standardError;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(AllScripts()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
