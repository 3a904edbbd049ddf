/*
 * Each test fills a temporary folder with real files, builds a ScriptList on its path and checks
 * the names, selection and full file name it reports. An index of -1 means nothing is selected. A
 * file written after construction is counted once update() has run, which also drops the
 * selection.
 */
#include "editor/core/script_list.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ScriptList, ListsScriptFilesSortedWithoutRegardToCase) {
    fixtures::TempFolder folder("editor-list");
    // Only the first three count: notes.txt and x.ftp.bak end differently, and .ftp has nothing
    // before the extension.
    for (const char* name : {"b.ftp", "A.ftp", "c.FTP", "notes.txt", "x.ftp.bak", ".ftp"}) folder.write(name, "x");
    std::filesystem::create_directory(folder.file("folder.ftp"));
    editor::ScriptList list(folder.path().string());
    EXPECT_EQ(list.names(), (std::vector<std::string>{"A.ftp", "b.ftp", "c.FTP"}));
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(list.fileName(), "");
}

TEST(ScriptList, SelectionRules) {
    fixtures::TempFolder folder("editor-list");
    folder.write("one.ftp", "x");
    folder.write("two.ftp", "x");
    editor::ScriptList list(folder.path().string());
    struct Row {
        const char* rule;
        int index;
        int expected;
    };
    // With two files, 2 is the first index past the end. The rows share one list, so -1 must clear
    // the 1 selected before it, and the last row must leave 0 selected for the fileName() check
    // below.
    const std::vector<Row> rows = {
        {"valid_index_selects", 1, 1},
        {"minus_one_selects_nothing", -1, -1},
        {"index_beyond_list_selects_nothing", 2, -1},
        {"first_entry", 0, 0},
    };
    for (const auto& row : rows) {
        list.select(row.index);
        EXPECT_EQ(list.selectedIndex(), row.expected) << row.rule;
    }
    EXPECT_EQ(list.fileName(), folder.file("one.ftp").string());
    folder.write("three.ftp", "x");
    list.update();
    EXPECT_EQ(list.selectedIndex(), -1) << "update_clears_the_selection";
    EXPECT_EQ(list.names().size(), 3u) << "update_rereads_the_folder";
}

TEST(ScriptList, ApplyFilePathShowsTheFolderAndSelectsTheFile) {
    fixtures::TempFolder first("editor-list");
    fixtures::TempFolder second("editor-list");
    first.write("a.ftp", "x");
    second.write("other dir.ftp", "x");
    second.write("z.ftp", "x");
    editor::ScriptList list(first.path().string());

    list.applyFilePath("");
    EXPECT_EQ(list.folder(), first.path().string()) << "empty_path_does_nothing";

    list.applyFilePath(second.file("z.ftp").string());
    EXPECT_EQ(list.folder(), second.path().string()) << "moves_to_the_file_folder";
    EXPECT_EQ(list.fileName(), second.file("z.ftp").string());

    // z.ftp is still selected here, so the missing file has to clear that selection.
    list.applyFilePath(second.file("missing.ftp").string());
    EXPECT_EQ(list.selectedIndex(), -1) << "missing_file_selects_nothing";
}

}  // namespace
