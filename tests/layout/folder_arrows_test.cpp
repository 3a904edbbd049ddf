// Include arrows between the source folders run one way: a folder that includes another is never
// included back by it, directly or around a circle. Read from the sources themselves, so a new
// include that closes a circle fails here before it can settle in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder → the folders it includes, each with one include line that makes the arrow.
using FolderGraph = std::map<std::string, std::map<std::string, std::string>>;

// The folders of a circle, the first one repeated at the end; nothing when there is none.
std::optional<std::vector<std::string>> FindCircle(const FolderGraph& graph) {
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::optional<std::vector<std::string>> circle;
    auto visit = [&](auto& self, const std::string& folder) -> void {
        marks[folder] = Mark::Open;
        path.push_back(folder);
        if (auto arrows = graph.find(folder); arrows != graph.end())
            for (const auto& [target, line] : arrows->second) {
                if (circle) return;
                auto mark = marks.find(target);
                if (mark == marks.end()) {
                    self(self, target);
                } else if (mark->second == Mark::Open) {
                    circle.emplace(std::find(path.begin(), path.end(), target), path.end());
                    circle->push_back(target);
                }
            }
        path.pop_back();
        marks[folder] = Mark::Done;
    };
    for (const auto& [folder, arrows] : graph)
        if (!circle && !marks.contains(folder)) visit(visit, folder);
    return circle;
}

std::string DescribeCircle(const FolderGraph& graph, const std::vector<std::string>& circle) {
    std::string text;
    for (std::size_t i = 0; i + 1 < circle.size(); ++i)
        text += circle[i] + " -> " + circle[i + 1] + " (" + graph.at(circle[i]).at(circle[i + 1]) + ")\n";
    return text;
}

// Each quoted include is read as a path beside the including file, else from the source root;
// one that names no file there (a system or generated header) makes no arrow.
FolderGraph ReadFolderGraph(const fs::path& root, const std::vector<std::string>& folders) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    FolderGraph graph;
    for (const std::string& top : folders)
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& file = entry.path();
            if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
            const fs::path from = file.lexically_relative(root).parent_path();
            std::ifstream in(file);
            std::smatch match;
            for (std::string line; std::getline(in, line);) {
                if (!std::regex_search(line, match, include)) continue;
                fs::path target = (root / from / match[1].str()).lexically_normal();
                if (!fs::exists(target)) target = (root / match[1].str()).lexically_normal();
                if (!fs::exists(target)) continue;
                const fs::path to = target.lexically_relative(root).parent_path();
                if (to != from)
                    graph[from.generic_string()].try_emplace(to.generic_string(),
                                                             file.lexically_relative(root).generic_string() +
                                                                 " includes " + match[1].str());
            }
        }
    return graph;
}

TEST(FolderArrows, RunOneWayBetweenTheSourceFolders) {
    const fs::path root = HALCREST_SOURCE_DIR;
    const FolderGraph graph = ReadFolderGraph(root, {"platform", "ftpclient", "runner", "editor", "tools"});
    ASSERT_TRUE(graph.contains("runner/commands")) << "no include arrows read under " << root;
    const auto circle = FindCircle(graph);
    EXPECT_FALSE(circle) << "the folders include each other in a circle:\n" << DescribeCircle(graph, *circle);
}

TEST(FolderArrows, ACircleIsFoundAndNamed) {
    struct Row {
        const char* rule;
        std::vector<std::pair<std::string, std::string>> arrows;
        std::vector<std::string> circle;  // empty: none
    };
    const std::vector<Row> rows = {
        {"a chain", {{"a", "b"}, {"b", "c"}}, {}},
        {"a diamond", {{"a", "b"}, {"a", "c"}, {"b", "d"}, {"c", "d"}}, {}},
        {"two folders", {{"a", "b"}, {"b", "a"}}, {"a", "b", "a"}},
        {"a circle below a chain", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "b"}}, {"b", "c", "d", "b"}},
        {"a circle reached late", {{"a", "z"}, {"b", "c"}, {"c", "b"}}, {"b", "c", "b"}},
    };
    for (const Row& row : rows) {
        FolderGraph graph;
        for (const auto& [from, to] : row.arrows) graph[from][to] = from + " includes " + to;
        const auto circle = FindCircle(graph);
        if (row.circle.empty()) {
            EXPECT_FALSE(circle) << row.rule;
        } else {
            ASSERT_TRUE(circle) << row.rule;
            EXPECT_EQ(*circle, row.circle) << row.rule;
            EXPECT_NE(DescribeCircle(graph, *circle).find(row.circle[0] + " -> " + row.circle[1] + " (" +
                                                          row.circle[0] + " includes " + row.circle[1] + ")"),
                      std::string::npos)
                << row.rule;
        }
    }
}

}  // namespace
