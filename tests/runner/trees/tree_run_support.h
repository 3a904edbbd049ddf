#pragma once
// Runs of `halcrest /hide` for the tree commands, and whole trees compared by content hash.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"
#include "ftpclient/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace treetest {

using Lines = std::vector<std::string>;

// Every folder (as "name/") and file (with its content hash) below `root`, by relative path.
inline std::map<std::string, std::uint64_t> TreeHashes(const std::filesystem::path& root) {
    std::map<std::string, std::uint64_t> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).string();
        if (entry.is_symlink()) tree[relative + "@"] = 0;
        else if (entry.is_directory()) tree[relative + "/"] = 0;
        else tree[relative] = testsupport::ContentHash(fixtures::ReadFileBytes(entry.path()));
    }
    return tree;
}

// Runs the script in `work`; the log with dates masked.
inline Lines RunScript(const fixtures::TempFolder& work, const std::string& script) {
    work.write("job.ftp", script);
    auto result = fixtures::RunHalcrest({"job.ftp", "/hide"}, work.path(), work.path() / "job.History.txt", 120);
    EXPECT_EQ(result.exitCode, fixtures::ExitStatusShownBy(result.log)) << result.standardError;
    EXPECT_TRUE(result.logExists) << result.standardError;
    return fixtures::MaskDates(result.log);
}

inline bool Holds(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::size_t CountStarting(const Lines& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// "LET OK = success" and an echo that shows it.
inline std::string ShowSuccess(const std::string& tag) { return "LET OK = success\r\nPROXYUSER=" + tag + " %%OK%%\r\n"; }

}  // namespace treetest
